#pragma once
// The game's own memory in the window, apart from the software renderer's:
// what the game's C++ code holds on the heap, and the bytes of the textures,
// renderbuffers and buffers it asks the GL for. A process's heap figure
// mixes both with the renderer's compiler and its internal copies, so the
// two are counted where they are asked for instead:
//   - heap: every operator new (the benchmark binary replaces it) whose
//     caller is not the renderer's shader compiler (libLLVM), from begin()
//     on, less what has been deleted since. Memory the C libraries take with
//     malloc (FreeType's glyph cache, SDL's) is not in it.
//   - GL: the size of every image the game's calls to glTexImage2D,
//     glGenerateMipmap, glRenderbufferStorage and glBufferData define, by
//     the GL name it goes to (a new definition replaces the old one), less
//     what is deleted. The window's own framebuffer is the context's, not
//     counted.
// Only the benchmarks link it; the game never pays for it.
#include <cstddef>

namespace bench::memory {

// Starts counting: once the GL context is made and its entry points loaded
// (the renderer's libraries are loaded by then), before the game's renderer
// and session exist.
void begin();

struct Figures {
    double heap_mib = 0;  // the game's heap now
    double gl_mib = 0;    // its textures, renderbuffers and buffers now
    double peak_mib = 0;  // the most of the two together at any moment since begin()
};
[[nodiscard]] Figures now();

}  // namespace bench::memory
