// Writes the seed archives of the "archive" fuzz target into a folder:
//   fuzz_archive_seeds fuzz/seeds/archive
#include <cstdio>
#include <string>

#include "saf_writer.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_archive_seeds FOLDER\n");
    return 2;
  }
  std::string folder = argv[1];
  bool ok = true;
  // Four versions, each plain and scrambled, give eight archives, from v3.saf and v3s.saf to
  // v6s.saf.
  for (int version : {3, 4, 5, 6}) {
    for (bool scrambled : {false, true}) {
      vesqua::test::SafWriter w(version, scrambled);
      // Version 3 seeds use names without folders; the later ones nest up to two deep.
      bool flat = version == 3;
      w.AddFile("a.txt", "stored text\n");
      w.AddFile(flat ? "b.bin" : "d/b.bin", std::string(600, 'b') + "end", true);
      w.AddFile(flat ? "c.txt" : "d/e/c.txt", "deep");
      if (version == 6) w.AddFile("long-name-of-a-file.txt", "long", true);
      w.AddFile("x", "");
      std::string name = folder + "/v" + std::to_string(version) + (scrambled ? "s" : "") + ".saf";
      // WriteTo stands first so that one failure does not skip the remaining archives.
      ok = w.WriteTo(name) && ok;
    }
  }
  return ok ? 0 : 1;
}
