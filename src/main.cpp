// The game's executable. Everything happens in the frontend's shell.
#include <cstdio>

int main(int argc, char** argv) {
  std::puts("tavrin: not playable yet");
  return 0;
}
