#!/usr/bin/env python3
"""A long seeded run of the command driver against a content server that fails at random.

Every step is one of: install, update to a version published for the step, repair after
random damage, a job cancelled (SIGINT or SIGTERM) or killed (SIGKILL) at a random moment,
uninstall, move. The server (this script's own, on 127.0.0.1) answers from the published tree
and injects faults: connection resets (before the body or halfway), stalls, 5xx answers and
bodies with one byte changed. Between steps the player writes save files into the game folder.

After every step the invariants are checked:
  - after a job that ended "bitti": the game folder holds exactly the recorded version's files,
    byte for byte, the executable ones executable, beside the player's files; the record and the
    local manifest name that version;
  - after a job that failed, was cancelled or killed: every game file present holds the bytes
    one published version has at that path (or the step's own damage): no torn file, no
    stray one; the next job that ends "bitti" is checked in full;
  - the player's files are intact wherever they are;
  - nothing outside the game folder changed (the rest of HOME, a neighbour folder in the games
    folder, the folders left behind by an uninstall);
  - the records file is valid JSON and names existing folders.

    tests/uzun/uzun.py [--tohum N] [--adim N] [--derleme build] [--koru] [--devam]

The same seed gives the same steps, versions, damage and fault decisions (a fault is decided
from the seed, the step, the path and the how-manieth request of that path it is); only the
moment a signal meets the job depends on the machine. Exit 0 when every invariant held, 1 when
one broke (the step and the replay command are printed; the work folder is kept).
"""

import argparse
import collections
import hashlib
import http.server
import json
import os
import random
import shutil
import signal
import socket
import stat
import struct
import subprocess
import sys
import tempfile
import threading
import time

OYUN = "fernquarry"
AD = "Fern Quarry"
PARCA = ["--en-az", "16K", "--ortalama", "64K", "--en-cok", "256K", "--seviye", "1"]
OYUNCU_ONEKI = "oyuncu_"  # no published path starts with it
ZAMAN_ASIMI = 180  # seconds for one driver run before it counts as hung

KOK = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def ozet(b):
    return hashlib.sha256(b).hexdigest()


# ---------------------------------------------------------------- the server


class Arizalar:
    """Decides, counts and reports the faults of one step."""

    TURLER = ("sifirla", "yarida_sifirla", "bekle", "5xx", "bozuk_govde")

    def __init__(self, tohum):
        self.tohum = tohum
        self.kilit = threading.Lock()
        self.adim = 0
        self.oran = 0.0
        self.sayac = collections.Counter()  # requests per path in this step
        self.adimdaki = collections.Counter()  # faults of this step by kind
        self.istek = 0

    def adima_gec(self, adim, oran):
        with self.kilit:
            self.adim, self.oran = adim, oran
            self.sayac.clear()
            self.adimdaki = collections.Counter()

    def karar(self, yol):
        with self.kilit:
            self.istek += 1
            n = self.sayac[yol]
            self.sayac[yol] += 1
            oran = self.oran
            # Signed documents fail less often than chunks: a job needs each of them once.
            if "/parca/" not in yol:
                oran /= 3
            h = hashlib.sha256(f"{self.tohum}/{self.adim}/{yol}/{n}".encode()).digest()
            x = struct.unpack("<Q", h[:8])[0] / 2**64
            if x >= oran:
                return None, h
            tur = self.TURLER[h[8] % len(self.TURLER)]
            self.adimdaki[tur] += 1
            return tur, h


def sunucu_baslat(agac, arizalar):
    class Isleyici(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *a):
            pass

        def sifirla(self):
            # SO_LINGER 0: close() sends a reset instead of a clean end.
            self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            self.close_connection = True
            try:
                self.connection.close()
            except OSError:
                pass

        def do_GET(self):
            onek = "/launcher/v1/"
            yol = self.path.split("?", 1)[0]
            dosya = None
            if yol.startswith(onek) and ".." not in yol:
                dosya = os.path.join(agac, yol[len(onek):])
            try:
                with open(dosya, "rb") as f:
                    govde = f.read()
            except (OSError, TypeError):
                govde = None
            tur, h = arizalar.karar(yol)
            if tur == "sifirla":
                self.sifirla()
                return
            if tur == "5xx":
                self.send_response((500, 502, 503)[h[9] % 3])
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            if tur == "bekle":
                time.sleep(0.2 + (h[10] / 255) * 1.3)
            if govde is None:
                self.send_response(404)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            if tur == "bozuk_govde" and govde:
                i = struct.unpack("<I", h[12:16])[0] % len(govde)
                govde = govde[:i] + bytes([govde[i] ^ (1 + h[11] % 255)]) + govde[i + 1:]
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(len(govde)))
            self.end_headers()
            try:
                if tur == "yarida_sifirla":
                    self.wfile.write(govde[: len(govde) // 2])
                    self.wfile.flush()
                    self.sifirla()
                    return
                self.wfile.write(govde)
            except OSError:
                self.close_connection = True

    class Sunucu(http.server.ThreadingHTTPServer):
        daemon_threads = True
        allow_reuse_address = True

        def handle_error(self, istek, adres):
            pass  # a client that hung up (a stopped or killed driver) is no fault of the run

    s = Sunucu(("127.0.0.1", 0), Isleyici)
    threading.Thread(target=s.serve_forever, daemon=True).start()
    return s


# ---------------------------------------------------------------- versions


class Surumler:
    """The game's versions: path -> (content hash, executable) each, contents kept by hash."""

    def __init__(self, r, derleme, agac, is_klasoru):
        self.r = r
        self.yayinla = os.path.join(derleme, "oskan-yayinla")
        self.anahtar = os.path.join(derleme, "gelistirme-anahtari.pem")
        self.agac = agac
        self.is_klasoru = is_klasoru
        self.icerik = {}  # hash -> bytes
        self.surumler = {}  # version -> {path: (hash, exec)}
        self.yol_ozetleri = collections.defaultdict(set)  # path -> every hash it had
        self.son = None
        self.sayi = 0

    def _bayt(self, n):
        r = self.r
        if r.random() < 0.5:
            return r.randbytes(n)
        # Text-like bytes that compress well, so chunks of very different sizes occur.
        kelimeler = [b"tas", b"ocak", b"kazma", b"fern", b"quarry", b"\n", b" ", b"0", b"9"]
        parcalar, toplam = [], 0
        while toplam < n:
            k = r.choice(kelimeler)
            parcalar.append(k)
            toplam += len(k)
        return b"".join(parcalar)[:n]

    def _boyut(self):
        x = self.r.random()
        if x < 0.3:
            return self.r.randint(0, 4096)
        if x < 0.85:
            return self.r.randint(4096, 96 * 1024)
        return self.r.randint(96 * 1024, 400 * 1024)

    def _yeni_yol(self, dosyalar):
        r = self.r
        klasorler = ["", "veri/", "veri/harita/", "ses/", "lib/", "lib/eklenti/"]
        while True:
            yol = r.choice(klasorler) + f"d{r.randint(0, 999)}" + r.choice([".pak", ".bin", ".txt", ""])
            # No path may be a folder of another.
            if yol not in dosyalar and not any(
                p.startswith(yol + "/") or yol.startswith(p + "/") for p in dosyalar
            ):
                return yol

    def _koy(self, b):
        h = ozet(b)
        self.icerik[h] = b
        return h

    def sonraki(self):
        """Publishes the next version and returns its name."""
        r = self.r
        if self.son is None:
            dosyalar = {"oyun": (self._koy(b"#!/bin/sh\necho oyun\n"), True)}
            for _ in range(r.randint(12, 24)):
                dosyalar[self._yeni_yol(dosyalar)] = (self._koy(self._bayt(self._boyut())), False)
        else:
            dosyalar = dict(self.surumler[self.son])
            for _ in range(r.randint(1, 5)):
                islem = r.choice(["degistir", "degistir", "ekle", "sil", "tasi", "calistirilabilir"])
                adaylar = sorted(p for p in dosyalar if p != "oyun")
                if islem == "ekle" or not adaylar:
                    dosyalar[self._yeni_yol(dosyalar)] = (self._koy(self._bayt(self._boyut())), False)
                    continue
                yol = r.choice(adaylar)
                h, x = dosyalar[yol]
                if islem == "degistir":
                    b = self.icerik[h]
                    i = r.randint(0, len(b))
                    kip = r.choice(["araya", "ustune", "kes", "ekle"])
                    if kip == "araya":
                        b = b[:i] + self._bayt(r.randint(1, 40000)) + b[i:]
                    elif kip == "ustune":
                        ek = self._bayt(r.randint(1, 20000))
                        b = b[:i] + ek + b[i + len(ek):]
                    elif kip == "kes":
                        b = b[:i]
                    else:
                        b = b + self._bayt(r.randint(1, 60000))
                    dosyalar[yol] = (self._koy(b), x)
                elif islem == "sil":
                    del dosyalar[yol]
                elif islem == "tasi":
                    del dosyalar[yol]
                    dosyalar[self._yeni_yol(dosyalar)] = (h, x)
                else:
                    dosyalar[yol] = (h, not x)
            # Keep the game small: drop the largest files beyond 2.5 MiB.
            while sum(len(self.icerik[h]) for h, _ in dosyalar.values()) > 5 << 19:
                en_buyuk = max((p for p in dosyalar if p != "oyun"), key=lambda p: len(self.icerik[dosyalar[p][0]]))
                del dosyalar[en_buyuk]
        self.sayi += 1
        surum = f"1.{self.sayi}"
        kaynak = os.path.join(self.is_klasoru, "kaynak")
        shutil.rmtree(kaynak, ignore_errors=True)
        for yol, (h, x) in dosyalar.items():
            tam = os.path.join(kaynak, yol)
            os.makedirs(os.path.dirname(tam), exist_ok=True)
            with open(tam, "wb") as f:
                f.write(self.icerik[h])
            os.chmod(tam, 0o755 if x else 0o644)
        komut = [self.yayinla, "yayinla", "--anahtar", self.anahtar, "--sunucu", self.agac,
                 "--oyun", OYUN, "--surum", surum, "--kaynak", kaynak, "--calistir", "oyun",
                 "--ad", AD] + PARCA
        s = subprocess.run(komut, capture_output=True, text=True)
        if s.returncode != 0:
            raise SystemExit(f"yayınlanamadı ({surum}): {s.stderr}")
        shutil.rmtree(kaynak)
        self.surumler[surum] = dosyalar
        for yol, (h, _) in dosyalar.items():
            self.yol_ozetleri[yol].add(h)
        self.son = surum
        return surum


# ---------------------------------------------------------------- the driver


class Calisma:
    """One driver run: output lines read as they come, open descriptors sampled from /proc,
    peak RSS from wait4."""

    def __init__(self, surucu, argumanlar, ortam):
        self.p = subprocess.Popen([surucu, "--yeniden-deneme-ms", "20"] + argumanlar, env=ortam,
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.baslangic = time.monotonic()
        self.satirlar = []
        self.hata = b""
        self.en_cok_fd = 0
        self.rss_kib = 0
        self.kosul = threading.Condition()
        self.bitti = False
        self.okuyucular = [threading.Thread(target=self._oku, daemon=True),
                           threading.Thread(target=self._hata_oku, daemon=True)]
        for t in self.okuyucular:
            t.start()
        threading.Thread(target=self._fd_say, daemon=True).start()

    def _oku(self):
        for satir in self.p.stdout:
            try:
                j = json.loads(satir)
            except ValueError:
                j = {"ham": satir.decode(errors="replace")}
            with self.kosul:
                self.satirlar.append(j)
                self.kosul.notify_all()

    def _hata_oku(self):
        self.hata = self.p.stderr.read()

    def _fd_say(self):
        # Peak RSS as the kernel keeps it for the driver's own memory (VmHWM): wait4's figure
        # starts from the forking script's size.
        yol = f"/proc/{self.p.pid}"
        while not self.bitti:
            try:
                self.en_cok_fd = max(self.en_cok_fd, len(os.listdir(yol + "/fd")))
                with open(yol + "/status") as f:
                    for satir in f:
                        if satir.startswith("VmHWM:"):
                            self.rss_kib = max(self.rss_kib, int(satir.split()[1]))
            except (OSError, ValueError):
                return
            time.sleep(0.01)

    def calisiyor(self):
        """Whether the driver still runs, without reaping it (wait4 takes its figures)."""
        return os.waitid(os.P_PID, self.p.pid, os.WEXITED | os.WNOHANG | os.WNOWAIT) is None

    def yazilani_bekle(self, bayt, sure):
        """Waits until a progress line shows `bayt` written, or `sure` seconds."""
        son = time.monotonic() + sure
        with self.kosul:
            while True:
                if any(j.get("yazilan", 0) >= bayt for j in self.satirlar):
                    return True
                kalan = son - time.monotonic()
                if kalan <= 0 or not self.calisiyor():
                    return False
                self.kosul.wait(min(kalan, 0.05))

    def bekle(self):
        son = time.monotonic() + ZAMAN_ASIMI
        asili = False
        while True:
            pid, durum, kaynak = os.wait4(self.p.pid, os.WNOHANG)
            if pid:
                break
            if time.monotonic() > son:
                asili = True
                os.kill(self.p.pid, signal.SIGKILL)
                son = float("inf")
            time.sleep(0.005)
        self.bitti = True
        self.p.returncode = os.waitstatus_to_exitcode(durum)
        self.sure = time.monotonic() - self.baslangic
        for t in self.okuyucular:
            t.join(10)
        self.p.stdout.close()
        self.p.stderr.close()
        return self.p.returncode, asili

    def son(self):
        for j in reversed(self.satirlar):
            if j.get("tur") in ("bitti", "hata", "iptal"):
                return j
        return None


# ---------------------------------------------------------------- the run


class Kosu:
    def __init__(self, a):
        self.a = a
        self.r = random.Random(a.tohum)
        self.is_klasoru = tempfile.mkdtemp(prefix=f"oskan-uzun-{a.tohum}-")
        self.ev = os.path.join(self.is_klasoru, "ev")
        self.veri = os.path.join(self.ev, "veri")
        self.onbellek = os.path.join(self.ev, "onbellek")
        self.uygulama = os.path.join(self.veri, "com.oskangames.client")
        self.agac = os.path.join(self.is_klasoru, "agac")
        self.tasima = [os.path.join(self.ev, "tasima", "A"), os.path.join(self.ev, "tasima", "B"),
                       os.path.join(self.uygulama, "Oyunlar")]
        for k in self.tasima + [self.agac]:
            os.makedirs(k, exist_ok=True)
        # What must never change: a folder of the player's, and a neighbour in the games folder.
        for yol, icerik in [("Belgeler/not.txt", b"oyuncunun notu\n"),
                            ("Belgeler/resim.bin", bytes(range(256)) * 40),
                            ("veri/com.oskangames.client/Oyunlar/komsu/kayit.sav", b"baska oyun\n")]:
            tam = os.path.join(self.ev, yol)
            os.makedirs(os.path.dirname(tam), exist_ok=True)
            with open(tam, "wb") as f:
                f.write(icerik)
        self.arizalar = Arizalar(a.tohum)
        self.sunucu = sunucu_baslat(self.agac, self.arizalar)
        self.ortam = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.ev,
                      "XDG_DATA_HOME": self.veri, "XDG_CACHE_HOME": self.onbellek,
                      "FQ_LAUNCHER_SUNUCU": f"http://127.0.0.1:{self.sunucu.server_port}/launcher/v1/"}
        self.surucu = os.path.join(a.derleme, "oskan")
        self.surumler = Surumler(self.r, a.derleme, self.agac, self.is_klasoru)
        # The state the checks expect.
        self.durum = "yok"  # yok | temiz | bozuk
        self.surum = None  # the clean version
        self.klasor = None  # the game folder, per the records
        self.oyuncu = {}  # absolute path -> bytes: the player's files, wherever they are
        self.hasar = {}  # path -> hash: this step's damage, allowed until a clean job
        # Damage not yet repaired: an update or install trusts a file whose digest the old
        # version shares without reading it, so until a repair ends done every job repairs.
        self.onarilmadi = False
        self.disari = None
        # Figures.
        self.adimlar = collections.Counter()
        self.sonuclar = collections.Counter()
        self.ariza_toplam = collections.Counter()
        self.ariza_atlatilan = collections.Counter()
        self.olcumler = []  # (step, kind, rss KiB, max fds, seconds)
        self.bos_klasorler = 0
        self.bilinmeyen = 0  # game files an unfinished job left where no local manifest knew them
        self.yerelsiz = False
        self.hatalar = []

    # -------------------------------------------------------- running the driver

    def calistir(self, argumanlar):
        return Calisma(self.surucu, argumanlar, self.ortam)

    def kur(self, onar=False, kes=None):
        """A kur job; `kes` is (signal, moment) to stop it. Returns the outcome."""
        onar = onar or self.onarilmadi
        # A job that starts without a local manifest cannot know the files an earlier,
        # unfinished job put in place: those its version drops stay, by design.
        self.yerelsiz = not (self.klasor and os.path.isfile(os.path.join(self.klasor, ".launcher", "manifest.json")))
        c = self.calistir(["kur", json.dumps({"oyun": OYUN, "onar": onar})])
        gonderildi = False
        if kes:
            sinyal, kip, deger = kes
            if kip == "sure":
                time.sleep(deger)
            else:
                c.yazilani_bekle(deger, 15)
            if c.calisiyor():
                try:
                    os.kill(c.p.pid, sinyal)
                    gonderildi = True
                except ProcessLookupError:
                    pass
        kod, asili = c.bekle()
        son = c.son()
        self.olcumler.append((self.adim, "kur", c.rss_kib, c.en_cok_fd, c.sure))
        if asili:
            self.hata(f"the driver hung for {ZAMAN_ASIMI} s and was killed: {c.hata.decode()[-300:]}")
            return "olduruldu", son
        if kod == 0:
            if not son or son.get("tur") != "bitti":
                self.hata(f"exit 0 without a 'bitti' line: {son}")
                son = {}
            return "bitti", dict(son, onar=onar)
        if kod == 3:
            if not gonderildi:
                self.hata("exit 3 (cancelled) without a signal")
            return "iptal", son
        if kod == 1:
            return "hata", c.hata.decode(errors="replace").strip()
        if kod < 0 and gonderildi and -kod == (kes[0] if kes else 0):
            return ("olduruldu" if -kod == signal.SIGKILL else "erken_sinyal"), son
        self.hata(f"unexpected exit {kod}: {c.hata.decode(errors='replace')[-300:]}")
        return "olduruldu", son

    def komut(self, ad, arg):
        c = self.calistir([ad, json.dumps(arg)])
        kod, asili = c.bekle()
        self.olcumler.append((self.adim, ad, c.rss_kib, c.en_cok_fd, c.sure))
        if asili or kod not in (0, 1):
            self.hata(f"{ad}: exit {kod}: {c.hata.decode(errors='replace')[-300:]}")
        return kod, c.hata.decode(errors="replace").strip()

    # -------------------------------------------------------- observing

    def kayitlar(self):
        yol = os.path.join(self.uygulama, "kurulumlar.json")
        if not os.path.exists(yol):
            return {}
        with open(yol, "rb") as f:
            metin = f.read()
        try:
            k = json.loads(metin)
        except ValueError:
            self.hata(f"the records file is not valid JSON: {metin[:200]!r}")
            return {}
        if not isinstance(k, dict):
            self.hata(f"the records file is not an object: {metin[:200]!r}")
            return {}
        return k

    def agac_oku(self, kok, dislananlar=()):
        """path relative to `kok` -> ("d") | ("f", hash, exec) | ("l", target)."""
        sonuc = {}
        for ust, klasorler, dosyalar in os.walk(kok):
            goreli = os.path.relpath(ust, kok)
            for ad in list(klasorler):
                tam = os.path.join(ust, ad)
                if any(tam == d or tam.startswith(d + os.sep) for d in dislananlar):
                    klasorler.remove(ad)
                    continue
                if os.path.islink(tam):
                    sonuc[os.path.normpath(os.path.join(goreli, ad))] = ("l", os.readlink(tam))
                    klasorler.remove(ad)
                else:
                    sonuc[os.path.normpath(os.path.join(goreli, ad))] = ("d",)
            for ad in dosyalar:
                tam = os.path.join(ust, ad)
                yol = os.path.normpath(os.path.join(goreli, ad))
                if any(tam == d or tam.startswith(d + os.sep) for d in dislananlar):
                    continue
                if os.path.islink(tam):
                    sonuc[yol] = ("l", os.readlink(tam))
                    continue
                st = os.lstat(tam)
                with open(tam, "rb") as f:
                    sonuc[yol] = ("f", ozet(f.read()), bool(st.st_mode & stat.S_IXUSR))
        return sonuc

    def disari_oku(self, oyun_klasorleri):
        """Everything under the work folder's HOME but the game folders and the launcher's own
        state and cache."""
        dislananlar = [k for k in oyun_klasorleri if k] + [self.onbellek]
        t = self.agac_oku(self.ev, dislananlar)
        oyunlar = os.path.join(self.uygulama, "Oyunlar")
        for yol in list(t):
            tam = os.path.join(self.ev, yol)
            if tam.startswith(self.uygulama + os.sep) and not (tam == oyunlar or tam.startswith(oyunlar + os.sep)):
                del t[yol]  # records, settings, job locks, their temporaries
        return t

    def hata(self, metin):
        self.hatalar.append(f"step {self.adim} ({self.tur}): {metin}")
        print(f"  HATA {time.strftime('%H:%M:%S')}: {metin}", flush=True)

    def denetle(self, onceki_klasor):
        kayit = self.kayitlar()
        for oyun, k in kayit.items():
            if not isinstance(k, dict) or not isinstance(k.get("klasor"), str):
                self.hata(f"a record without a folder: {oyun}: {k}")
            elif not os.path.isdir(k["klasor"]):
                self.hata(f"the record of {oyun} names a missing folder: {k['klasor']}")
        k = kayit.get(OYUN)
        self.klasor = k["klasor"] if isinstance(k, dict) and isinstance(k.get("klasor"), str) else None

        # The player's files, wherever they are.
        for yol, b in self.oyuncu.items():
            try:
                with open(yol, "rb") as f:
                    if f.read() != b:
                        self.hata(f"a player's file changed: {yol}")
            except OSError as e:
                self.hata(f"a player's file is gone: {yol} ({e.strerror})")

        # Nothing outside the game folder (before and after the step) changed.
        simdi = self.disari_oku([onceki_klasor, self.klasor])
        if self.disari is not None:
            onceki = self.disari_oku_onceki
            for kok in (onceki_klasor, self.klasor):
                if not kok:
                    continue
                onek = os.path.relpath(kok, self.ev)
                onceki = {y: v for y, v in onceki.items() if y != onek and not y.startswith(onek + os.sep)}
            ortak = set(onceki) | set(simdi)
            farkli = sorted(y for y in ortak if onceki.get(y) != simdi.get(y))
            # Folders on the way to a game folder may come (made by the job) and stay.
            yollar = [os.path.relpath(k, self.ev) for k in (onceki_klasor, self.klasor) if k]
            farkli = [y for y in farkli if not (y not in onceki and simdi[y] == ("d",)
                                                and any(p.startswith(y + os.sep) for p in yollar))]
            if farkli:
                self.hata(f"changed outside the game folder: {farkli[:8]}")
        self.disari = True
        self.disari_oku_onceki = self.disari_oku([self.klasor])

        if self.klasor is None:
            if self.durum != "yok":
                self.hata(f"no record after a step that left the game '{self.durum}'")
            return
        if not os.path.isdir(self.klasor):
            return
        agac = self.agac_oku(self.klasor)
        oyuncu = {os.path.relpath(y, self.klasor) for y in self.oyuncu if y.startswith(self.klasor + os.sep)}
        dosyalar = {y: v for y, v in agac.items()
                    if y != ".launcher" and not y.startswith(".launcher" + os.sep) and y not in oyuncu}
        for y, v in dosyalar.items():
            if v[0] == "l":
                self.hata(f"a link in the game folder: {y} -> {v[1]}")
        if self.durum == "temiz":
            beklenen = self.surumler.surumler[self.surum]
            for y, (h, x) in beklenen.items():
                v = dosyalar.get(y)
                if v is None:
                    self.hata(f"{self.surum}: missing {y}")
                elif v[0] != "f" or v[1] != h:
                    self.hata(f"{self.surum}: wrong bytes in {y}")
                elif x and not v[2]:
                    # (A file kept unchanged that the new version no longer lists as
                    # executable keeps its bits.)
                    self.hata(f"{self.surum}: {y} is listed executable and is not")
            for y, v in dosyalar.items():
                if v[0] == "f" and y not in beklenen:
                    if self.yerelsiz and v[1] in self.surumler.yol_ozetleri.get(y, ()):
                        with open(os.path.join(self.klasor, y), "rb") as f:
                            self.oyuncu[os.path.join(self.klasor, y)] = f.read()
                        self.bilinmeyen += 1
                    else:
                        self.hata(f"{self.surum}: a file this version does not list stayed: {y}")
                if v[0] == "d" and not any(p.startswith(y + os.sep) for p in dosyalar if dosyalar[p][0] == "f") \
                        and not any(p.startswith(y + os.sep) for p in oyuncu):
                    self.bos_klasorler += 1
            if k.get("surum") != self.surum:
                self.hata(f"the record says {k.get('surum')}, the job ended with {self.surum}")
            try:
                with open(os.path.join(self.klasor, ".launcher", "manifest.json"), "rb") as f:
                    yerel = json.loads(f.read())
                if yerel.get("surum") != self.surum:
                    self.hata(f"the local manifest says {yerel.get('surum')}, expected {self.surum}")
            except (OSError, ValueError) as e:
                self.hata(f"the local manifest cannot be read: {e}")
        elif self.durum == "bozuk":
            # No torn or stray file: each one holds what some version had there.
            for y, v in dosyalar.items():
                if v[0] != "f":
                    continue
                if y not in self.surumler.yol_ozetleri:
                    self.hata(f"a file no version lists appeared: {y}")
                elif v[1] not in self.surumler.yol_ozetleri[y] and self.hasar.get(y) != v[1]:
                    self.hata(f"a file with bytes no version has: {y}")

    # -------------------------------------------------------- acting

    def oyuncu_yazar(self):
        """The player plays: a save file written or changed inside the game folder."""
        if not self.klasor or not os.path.isdir(self.klasor):
            return
        r = self.r
        ad = r.choice([f"{OYUNCU_ONEKI}kayit{r.randint(0, 3)}.sav", f"{OYUNCU_ONEKI}ayarlar.ini",
                       f"veri/{OYUNCU_ONEKI}notlar.txt", f"{OYUNCU_ONEKI}kayitlar/k{r.randint(0, 2)}.sav"])
        tam = os.path.join(self.klasor, ad)
        # Only where the way is a real folder of the game's (a damaged tree may have a file there).
        ust = os.path.dirname(tam)
        if os.path.lexists(ust) and not os.path.isdir(ust) or os.path.islink(ust):
            return
        os.makedirs(ust, exist_ok=True)
        b = r.randbytes(r.randint(0, 3000))
        with open(tam, "wb") as f:
            f.write(b)
        self.oyuncu[tam] = b

    def bozar(self):
        """Random damage to one to three of the game's files; returns how many."""
        r = self.r
        dosyalar = sorted(self.surumler.surumler[self.surum])
        n = 0
        for yol in r.sample(dosyalar, min(len(dosyalar), r.randint(1, 3))):
            tam = os.path.join(self.klasor, yol)
            if not os.path.isfile(tam) or os.path.islink(tam):
                continue
            with open(tam, "rb") as f:
                b = f.read()
            # (Not a folder in a file's place: the job refuses to replace one, by design.)
            kip = r.choice(["bayt", "kes", "sil", "ekle", "izin", "bos"])
            if kip == "izin":
                if not self.surumler.surumler[self.surum][yol][1]:
                    kip = "bayt"
                else:
                    os.chmod(tam, 0o644)  # the executable bit lost
                    n += 1
                    continue
            if kip == "bayt" and b:
                i = r.randrange(len(b))
                b = b[:i] + bytes([b[i] ^ 0x40]) + b[i + 1:]
            elif kip == "kes":
                b = b[: r.randint(0, len(b))]
            elif kip == "ekle":
                b = b + r.randbytes(r.randint(1, 5000))
            elif kip == "bos":
                b = b""
            if kip == "sil":
                os.unlink(tam)
            else:
                with open(tam, "wb") as f:
                    f.write(b)
                self.hasar[yol] = ozet(b)
            n += 1
        self.onarilmadi = self.onarilmadi or n > 0
        return n

    def sonuc_isle(self, sonuc, son):
        if sonuc == "bitti":
            surum = son.get("surum") if son else None
            if surum not in self.surumler.surumler:
                self.hata(f"'bitti' with a version never published: {surum}")
                self.durum = "bozuk"
                return
            self.durum, self.surum = "temiz", surum
            self.hasar = {}
            if son.get("onar"):
                self.onarilmadi = False
        else:
            # Stopped before it recorded the folder, a first install leaves nothing to check.
            self.durum = "bozuk" if self.kayit_var() else "yok"

    def kayit_var(self):
        return OYUN in self.kayitlar()

    def kes_secimi(self):
        r = self.r
        sinyal = r.choice([signal.SIGINT, signal.SIGTERM])
        if r.random() < 0.5:
            return sinyal, "sure", r.uniform(0.01, 0.4)
        return sinyal, "yazilan", r.randint(0, 600 << 10)

    def adim_at(self):
        # Each step draws from its own stream: a step that ended otherwise (a signal that met
        # the job sooner or later) does not shift the choices of the steps after it.
        self.r = self.surumler.r = random.Random(f"{self.a.tohum}/{self.adim}")
        r = self.r
        kurulu = self.durum != "yok"
        secenekler = [("kur", 1 if kurulu else 8), ("guncelle", 5 if kurulu else 1),
                      ("onar", 4 if self.durum == "temiz" else 0), ("iptal", 4), ("oldur", 3),
                      ("kaldir", 2 if kurulu else 0), ("tasi", 2 if self.durum == "temiz" else 0)]
        tur = r.choices([s for s, _ in secenekler], [w for _, w in secenekler])[0]
        self.tur = tur
        oran = r.choice([0.0, 0.05, 0.1, 0.2, 0.3, 0.4])
        self.arizalar.adima_gec(self.adim, oran)
        if r.random() < 0.3:
            self.oyuncu_yazar()
        onceki_klasor = self.klasor
        ek = ""
        if tur in ("kur", "guncelle"):
            if tur == "guncelle" or self.surumler.son is None:
                ek = "-> " + self.surumler.sonraki()
            sonuc, son = self.kur()
            self.sonuc_isle(sonuc, son)
            if sonuc == "hata":
                ek += f": {son}"
        elif tur == "onar":
            ek = f"{self.bozar()} damaged"
            sonuc, son = self.kur(onar=True)
            self.sonuc_isle(sonuc, son)
            if sonuc == "hata":
                ek += f": {son}"
        elif tur in ("iptal", "oldur"):
            # Something for the job to do: a new version, damage, or a first install.
            if self.surumler.son is None or (kurulu and r.random() < 0.6):
                ek = "-> " + self.surumler.sonraki() + " "
            elif self.durum == "temiz":
                ek = f"{self.bozar()} damaged "
            if tur == "oldur":
                kes = (signal.SIGKILL, *self.kes_secimi()[1:])
            else:
                kes = self.kes_secimi()
            ek += f"{signal.Signals(kes[0]).name} at {kes[1]} {kes[2]:.2f}" if kes[1] == "sure" \
                else f"{signal.Signals(kes[0]).name} at {kes[2]} B written"
            sonuc, son = self.kur(onar=r.random() < 0.3, kes=kes)
            self.sonuc_isle(sonuc, son)
        elif tur == "kaldir":
            kod, metin = self.komut("kaldir", {"oyun": OYUN})
            sonuc = "bitti" if kod == 0 else "hata"
            if kod == 0:
                if self.durum == "temiz" and self.klasor and os.path.isdir(self.klasor):
                    # Only the player's files may be left.
                    kalan = [y for y, v in self.agac_oku(self.klasor).items()
                             if v[0] == "f" and os.path.join(self.klasor, y) not in self.oyuncu]
                    if kalan:
                        self.hata(f"uninstall left game files: {kalan[:8]}")
                elif self.klasor and os.path.isdir(self.klasor):
                    # Whatever an unfinished job left beside the local manifest's files is
                    # unknown to the launcher from now on, like a file of the player's.
                    for y, v in self.agac_oku(self.klasor).items():
                        tam = os.path.join(self.klasor, y)
                        if v[0] == "f" and tam not in self.oyuncu and not y.startswith(".launcher"):
                            with open(tam, "rb") as f:
                                self.oyuncu[tam] = f.read()
                self.durum, self.surum = "yok", None
                if self.kayit_var():
                    self.hata("uninstall left the record")
            else:
                ek = metin
        else:  # tasi
            hedefler = [t for t in self.tasima if os.path.normpath(os.path.dirname(self.klasor)) != t]
            hedef = r.choice(hedefler)
            kod, metin = self.komut("tasi", {"oyun": OYUN, "yol": hedef})
            sonuc = "bitti" if kod == 0 else "hata"
            ek = os.path.relpath(hedef, self.ev) + ("" if kod == 0 else f": {metin}")
            if kod == 0:
                yeni = os.path.join(hedef, os.path.basename(self.klasor))
                eski = self.klasor
                self.oyuncu = {(yeni + y[len(eski):] if y.startswith(eski + os.sep) else y): b
                               for y, b in self.oyuncu.items()}
                if os.path.exists(eski):
                    self.hata(f"the old folder stayed after the move: {eski}")
        adimdaki = self.arizalar.adimdaki
        self.ariza_toplam.update(adimdaki)
        if sonuc == "bitti":
            self.ariza_atlatilan.update(adimdaki)
        self.adimlar[tur] += 1
        self.sonuclar[f"{tur}:{sonuc}"] += 1
        n_ariza = sum(adimdaki.values())
        print(f"{self.adim:4d} {time.strftime('%H:%M:%S')} {tur:8s} {sonuc:12s} faults {n_ariza:2d} {ek}",
              flush=True)
        self.denetle(onceki_klasor)

    def son_is(self):
        """Brings the game to a clean state with faults off, so the run ends checked in full."""
        self.adim += 1
        self.tur = "son"
        self.arizalar.adima_gec(self.adim, 0.0)
        onceki = self.klasor
        sonuc, son = self.kur(onar=True)
        self.sonuc_isle(sonuc, son)
        print(f"{self.adim:4d} son      {sonuc}", flush=True)
        if sonuc != "bitti":
            self.hata(f"the last job, without faults, ended '{sonuc}': {son}")
        self.denetle(onceki)

    def calis(self):
        print(f"tohum {self.a.tohum}, {self.a.adim} steps, work folder {self.is_klasoru}", flush=True)
        self.adim = 0
        self.tur = "başlangıç"
        self.denetle(None)
        for self.adim in range(1, self.a.adim + 1):
            self.adim_at()
            if self.hatalar and not self.a.devam:
                break
        if not self.hatalar or self.a.devam:
            self.son_is()
        self.rapor()

    def rapor(self):
        print()
        print("steps by kind:", dict(sorted(self.adimlar.items())))
        print("outcomes:", dict(sorted(self.sonuclar.items())))
        print("versions published:", self.surumler.sayi)
        print("requests served:", self.arizalar.istek)
        print(f"faults injected: {sum(self.ariza_toplam.values())} {dict(sorted(self.ariza_toplam.items()))}")
        print(f"  in jobs that still ended done: {sum(self.ariza_atlatilan.values())} "
              f"{dict(sorted(self.ariza_atlatilan.items()))}")
        print("game files left unknown by a job that started without a local manifest:", self.bilinmeyen)
        print("empty folders left in clean game folders (seen, summed over checks):", self.bos_klasorler)
        kurlar = [o for o in self.olcumler if o[1] == "kur"]
        if kurlar:
            n = max(1, min(50, len(kurlar) // 3))
            for ad, dilim in (("first", kurlar[:n]), ("last", kurlar[-n:])):
                rss = sorted(o[2] for o in dilim)
                fd = sorted(o[3] for o in dilim)
                print(f"kur runs, {ad} {n}: peak RSS KiB median {rss[len(rss) // 2]} max {rss[-1]}; "
                      f"open fds median {fd[len(fd) // 2]} max {fd[-1]}")
            print(f"kur runs: {len(kurlar)}, open fds max over all {max(o[3] for o in kurlar)}")
        if self.hatalar:
            print(f"\n{len(self.hatalar)} invariant(s) broke; first at {self.hatalar[0]}")
            ilk = int(self.hatalar[0].split()[1])
            print(f"replay: {sys.argv[0]} --tohum {self.a.tohum} --adim {ilk}")
            print(f"work folder kept: {self.is_klasoru}")
        else:
            print("\nevery invariant held")
            if not self.a.koru:
                shutil.rmtree(self.is_klasoru, ignore_errors=True)
            else:
                print(f"work folder kept: {self.is_klasoru}")
        self.sunucu.shutdown()


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--tohum", type=int, default=1, help="the seed (default 1)")
    p.add_argument("--adim", type=int, default=500, help="number of steps (default 500)")
    p.add_argument("--derleme", default=os.path.join(KOK, "build"),
                   help="the build folder with oskan, oskan-yayinla and gelistirme-anahtari.pem")
    p.add_argument("--koru", action="store_true", help="keep the work folder also on success")
    p.add_argument("--devam", action="store_true", help="go on after a broken invariant")
    a = p.parse_args()
    a.derleme = os.path.abspath(a.derleme)
    for ad in ("oskan", "oskan-yayinla", "gelistirme-anahtari.pem"):
        if not os.path.exists(os.path.join(a.derleme, ad)):
            raise SystemExit(f"{os.path.join(a.derleme, ad)} yok: önce derle (cmake --build build)")
    k = Kosu(a)
    k.calis()
    sys.exit(1 if k.hatalar else 0)


if __name__ == "__main__":
    main()
