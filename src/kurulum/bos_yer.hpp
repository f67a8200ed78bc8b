#pragma once
// Room before work: how many bytes a job will add to the disk, how many the disk has free, and
// the refusal when they do not fit. New contents are assembled in the staging folder beside the
// old files, so until the apply stage a job needs the whole size of every file it writes.
#include <cstdint>
#include <filesystem>
#include <optional>

#include "kurulum/manifest.hpp"
#include "temel/sonuc.hpp"

namespace oskan {

// Bytes free for an unprivileged writer on the file system of an open folder.
std::optional<uint64_t> bos_yer(int klasor);
// The same for a path that may not exist yet: its nearest existing parent counts.
std::optional<uint64_t> bos_yer(const std::filesystem::path& yol);

// "Diskte yeterli boş yer yok: <gerekli> gerekli, <boş> boş." when `gerekli` is more than is
// free; an unknown free space lets the job go on (a full disk then still stops it).
Sonuc<void> yer_denetle(uint64_t gerekli, std::optional<uint64_t> bos);

// What a job for `yeni` would add in `klasor`, judged from sizes alone, as the check stage
// judges before it hashes: a file is counted unless it stands in place with its size and the
// old manifest gives it the same hash; what the staging folder already holds of a counted
// file is taken off. Nothing is read but file status.
uint64_t gereken_yer(const std::filesystem::path& klasor, const Manifest& yeni,
                     const Manifest* eski);

}  // namespace oskan
