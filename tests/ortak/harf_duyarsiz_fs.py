#!/usr/bin/python3
# A file system that compares names as macOS's default disk does: names that differ only in
# case or Unicode form (NFD) are one name. It mirrors a folder of an ordinary disk, keeps the
# spelling a name was made with, and finds it under any spelling. A rename onto an existing
# name keeps the spelling already on disk, as the least helpful such disk would.
#   harf_duyarsiz_fs.py BACKING MOUNTPOINT      (foreground; unmount with fusermount -u)
import errno
import os
import sys
import threading
import unicodedata

from fusepy import FUSE, FuseOSError, Operations


def anahtar(ad):
    return unicodedata.normalize("NFD", unicodedata.normalize("NFD", ad).casefold())


class HarfDuyarsiz(Operations):
    def __init__(self, kok):
        self.kok = kok
        self.kilit = threading.RLock()

    # The backing path of `yol`: each component found under any spelling; a missing last
    # component keeps the spelling asked for.
    def gercek(self, yol):
        sonuc = self.kok
        parcalar = [p for p in yol.split("/") if p]
        for i, parca in enumerate(parcalar):
            aday = os.path.join(sonuc, parca)
            if not os.path.lexists(aday):
                try:
                    for ad in os.listdir(sonuc):
                        if anahtar(ad) == anahtar(parca):
                            aday = os.path.join(sonuc, ad)
                            break
                except OSError:
                    pass
            sonuc = aday
        return sonuc

    def __call__(self, op, *args):
        with self.kilit:
            try:
                return super().__call__(op, *args)
            except OSError as h:
                raise FuseOSError(h.errno or errno.EIO)

    def access(self, yol, kip):
        if not os.access(self.gercek(yol), kip, follow_symlinks=False):
            raise FuseOSError(errno.EACCES)

    def getattr(self, yol, fh=None):
        st = os.lstat(self.gercek(yol)) if fh is None else os.fstat(fh)
        return {k: getattr(st, k) for k in ("st_mode", "st_nlink", "st_size", "st_uid", "st_gid",
                                            "st_atime", "st_mtime", "st_ctime")}

    def readdir(self, yol, fh):
        return [".", ".."] + os.listdir(self.gercek(yol))

    def readlink(self, yol):
        return os.readlink(self.gercek(yol))

    def mknod(self, yol, kip, aygit):
        os.mknod(self.gercek(yol), kip, aygit)

    def mkdir(self, yol, kip):
        os.mkdir(self.gercek(yol), kip)

    def rmdir(self, yol):
        os.rmdir(self.gercek(yol))

    def unlink(self, yol):
        os.unlink(self.gercek(yol))

    def symlink(self, hedef, kaynak):
        os.symlink(kaynak, self.gercek(hedef))

    def link(self, hedef, kaynak):
        os.link(self.gercek(kaynak), self.gercek(hedef))

    def rename(self, eski, yeni):
        kaynak, hedef = self.gercek(eski), self.gercek(yeni)
        if kaynak == hedef:
            # One name in two spellings: the new spelling is taken.
            hedef = os.path.join(os.path.dirname(kaynak), os.path.basename(yeni))
        os.rename(kaynak, hedef)

    def chmod(self, yol, kip):
        os.chmod(self.gercek(yol), kip)

    def chown(self, yol, uid, gid):
        os.lchown(self.gercek(yol), uid, gid)

    def utimens(self, yol, zamanlar=None):
        os.utime(self.gercek(yol), zamanlar, follow_symlinks=False)

    def truncate(self, yol, uzunluk, fh=None):
        if fh is not None:
            os.ftruncate(fh, uzunluk)
        else:
            os.truncate(self.gercek(yol), uzunluk)

    def open(self, yol, bayraklar):
        return os.open(self.gercek(yol), bayraklar)

    def create(self, yol, kip, fi=None):
        return os.open(self.gercek(yol), os.O_WRONLY | os.O_CREAT | os.O_EXCL, kip)

    def read(self, yol, boyut, konum, fh):
        return os.pread(fh, boyut, konum)

    def write(self, yol, veri, konum, fh):
        return os.pwrite(fh, veri, konum)

    def flush(self, yol, fh):
        pass

    def fsync(self, yol, yalniz_veri, fh):
        os.fsync(fh)

    def fsyncdir(self, yol, yalniz_veri, fh):
        pass

    def release(self, yol, fh):
        os.close(fh)

    def statfs(self, yol):
        st = os.statvfs(self.gercek(yol))
        return {k: getattr(st, k) for k in ("f_bavail", "f_bfree", "f_blocks", "f_bsize",
                                            "f_favail", "f_ffree", "f_files", "f_flag",
                                            "f_frsize", "f_namemax")}


if __name__ == "__main__":
    FUSE(HarfDuyarsiz(os.path.realpath(sys.argv[1])), sys.argv[2], foreground=True,
         nothreads=True, entry_timeout=0, attr_timeout=0, negative_timeout=0,
         default_permissions=True)
