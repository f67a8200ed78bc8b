#pragma once
// Names as a disk compares them. macOS's default disk takes names that differ only in case or
// in Unicode form (composed "é" or "e" with a combining accent) for one name; Linux disks
// usually take them for two. A game's files must not meet on either.
#include <set>
#include <string>
#include <string_view>

namespace oskan {

// The key under which a disk that ignores case and form finds a path: its NFD form,
// case-folded. Two paths with one key are one file there.
std::string ad_anahtari(std::string_view yol);

// The places a set of paths takes on a disk that ignores case and form (macOS's), so that
// two paths meeting there are found on every disk.
class AdYerleri {
 public:
  // Takes the path's place; false when it is taken: another file of the same name, a folder
  // of another file, or a file where this path needs a folder.
  bool ekle(std::string_view yol);

 private:
  std::set<std::string> dosyalar_, klasorler_;
};

// How the disk of one folder compares names.
struct AdKurali {
  bool harf_duyarsiz = false;   // "a" and "A" are one name
  bool bicim_duyarsiz = false;  // composed and decomposed forms are one name

  bool duyarsiz() const { return harf_duyarsiz || bicim_duyarsiz; }
  // The key under which this disk finds a path: the path itself on a disk that tells every
  // spelling apart.
  std::string anahtar(std::string_view yol) const;
};

// Tries the disk of the open folder `klasor` with two probe files made there and removed; a
// folder where nothing can be made counts as telling spellings apart.
AdKurali ad_kurali_yokla(int klasor);

}  // namespace oskan
