// The vesqua program.
#include "app/entry.h"

int main(int argc, char** argv) {
  return vesqua::app::WinMain(argc, argv);
}
