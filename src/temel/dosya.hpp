#pragma once
// Whole-file reads, the one atomic writer of the code base and the flush to stable storage.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "temel/json.hpp"
#include "temel/sonuc.hpp"

namespace oskan {

// The file's bytes, or none when it cannot be opened or read.
std::optional<std::string> dosya_oku(const std::filesystem::path& yol);

// The largest state file (settings, records, speed limit) read back.
inline constexpr size_t kDurumDosyasiSiniri = size_t{4} << 20;

// A state or cache file's bytes, read so that no file put in its place can make the reader
// hang or follow it elsewhere: only a regular file at the path itself counts (a link, pipe,
// socket, device or folder there reads as none), it is opened without following a link and
// without waiting for a writer, and a file over `sinir` bytes reads as none too, with nothing
// past the limit read into memory.
std::optional<std::string> duzenli_dosya_oku(const std::filesystem::path& yol,
                                             size_t sinir = kDurumDosyasiSiniri);

// What an open descriptor yields until its end, or none on a read error or past `sinir` bytes.
std::optional<std::string> hepsini_oku(int fd, size_t sinir);
// Writes all bytes to an open descriptor; the errno of a failure, 0 on success.
int hepsini_yaz(int fd, std::string_view bayt);

// Creates or truncates the file (0666 before the umask) and writes the bytes; the failure is
// the error's own text.
Sonuc<void> dosya_yaz(const std::filesystem::path& yol, std::string_view bayt);
// The same, giving the errno of the failure (0 on success).
int dosya_yaz_hata_no(const std::filesystem::path& yol, std::string_view bayt);

// Flushes an open file or folder to stable storage: the full-sync control on macOS (plain
// fsync there may stop at the drive's cache), fsync elsewhere. 0 or -1 with errno.
int diske_indir(int fd);

// Gives an open file its space up to `boyut` bytes at once, without changing its length (so
// appending and reading up to its end work as before): the file system allocates once instead
// of at every write, and a full disk shows now rather than part-way. 0, or the errno of a
// failure; a file system that cannot lay out space ahead gives 0, as the writes still work.
int yer_ayir(int fd, uint64_t boyut);

// Replaces a file whole: the bytes go to a temporary file of a unique name beside the target
// ("<name>.<16 hex digits>.tmp", 0666 before the umask), which is flushed, renamed over the
// target, and the folder flushed. Readers see the old or the new file, never a part of one,
// also after a power cut; concurrent writers never share a temporary file, and the last
// rename wins. The failure is the error's own text; the temporary file is then removed and
// the target keeps its old bytes.
Sonuc<void> atomik_yaz(const std::filesystem::path& hedef, std::string_view bayt);
// The same inside a folder given by an open descriptor, `ad` being a plain name in it (no
// "/"): the whole write then stays in that folder whatever happens to the path leading to it.
Sonuc<void> atomik_yaz(int klasor_fd, std::string_view ad, std::string_view bayt);

// Pretty-printed JSON: two spaces per level, "{}" for an empty object, no final newline.
std::string json_duzenli(const Json& deger);

// atomik_yaz of the pretty-printed value.
Sonuc<void> json_atomik_yaz(const std::filesystem::path& hedef, const Json& deger);
Sonuc<void> json_atomik_yaz(int klasor_fd, std::string_view ad, const Json& deger);

// Removes the temporary files that writers of `hedef` left when they died mid-write, and the
// fixed-name "<stem>.tmp" of earlier versions. Only for a caller that holds the lock every
// writer of that file takes, so no live writer's temporary file can be among them.
void gecici_artiklari_sil(const std::filesystem::path& hedef);

}  // namespace oskan
