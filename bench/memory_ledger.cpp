/*
 * Keeps running totals of the bytes the game holds on the heap and in GL objects, and the highest
 * sum of the two. The replaced operator new and delete at the end go through allocate() and
 * release(), which keep a small header before each block. begin() puts wrappers in place of the GL
 * entry points; each calls the real function first and then books the change in size under the
 * object's name. Both paths feed the same atomic totals and note_peak(), and now() reads them. The
 * entry points must be loaded before begin() runs, since it saves them as the wrappers' targets.
 */
#include "memory_ledger.hpp"

#include <link.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <utility>

#include "render/gl.hpp"

namespace bench::memory {

namespace {

std::atomic<bool> counting{false};
// Atomic because operator new may run on any thread. Relaxed order is enough: they are plain sums,
// and no other data is published through them.
std::atomic<std::int64_t> heap_bytes{0}, gl_bytes{0}, peak_bytes{0};
// A depth for this thread alone, so other threads' allocations still count while a GL wrapper
// updates its maps.
thread_local int in_ledger = 0;  // the ledger's own book-keeping is not the game's

// The shader compiler's code, whose allocations are the renderer's.
struct Range {
    std::uintptr_t lo, hi;
};
// A fixed array, since it is read inside operator new, where growing a container would allocate
// again.
Range compiler[16];
int compiler_ranges = 0;

// Called once per loaded library; returning 0 keeps the walk going. A segment with load base
// 0x10000, p_vaddr 0x2000 and p_memsz 0x500 becomes the range 0x12000 up to, but not including,
// 0x12500.
int note_compiler(dl_phdr_info* info, std::size_t, void*) {
    if (!info->dlpi_name || !std::strstr(info->dlpi_name, "libLLVM")) return 0;
    for (int i = 0; i < info->dlpi_phnum && compiler_ranges < 16; ++i) {
        const ElfW(Phdr)& p = info->dlpi_phdr[i];
        if (p.p_type != PT_LOAD) continue;
        const std::uintptr_t lo = info->dlpi_addr + p.p_vaddr;
        compiler[compiler_ranges++] = {lo, lo + p.p_memsz};
    }
    return 0;
}

// Tests only the immediate caller of operator new, not the rest of the call stack.
bool from_compiler(const void* caller) {
    const auto a = reinterpret_cast<std::uintptr_t>(caller);
    for (int i = 0; i < compiler_ranges; ++i)
        if (a >= compiler[i].lo && a < compiler[i].hi) return true;
    return false;
}

void note_peak() {
    const std::int64_t total = heap_bytes.load(std::memory_order_relaxed) + gl_bytes.load(std::memory_order_relaxed);
    std::int64_t seen = peak_bytes.load(std::memory_order_relaxed);
    // A failed exchange reloads `seen`, so the loop ends once this total is stored or another
    // thread has stored one at least as high.
    while (total > seen && !peak_bytes.compare_exchange_weak(seen, total, std::memory_order_relaxed)) {
    }
}

// Every operator new block carries its size and whether it was counted.
struct alignas(__STDCPP_DEFAULT_NEW_ALIGNMENT__) Header {
    // Kept because a plain delete is not told the size.
    std::size_t size;
    // Decided once, at allocation: a block made before begin() must not be subtracted when it is
    // deleted later.
    bool counted;
};

// Returns null when malloc fails and leaves the reaction to the calling operator. A request for 0
// bytes still gets a block of its own, as the header is always there.
void* allocate(std::size_t n, const void* caller) {
    auto* h = static_cast<Header*>(std::malloc(n + sizeof(Header)));
    if (!h) return nullptr;
    h->size = n;
    h->counted = in_ledger == 0 && counting.load(std::memory_order_relaxed) && !from_compiler(caller);
    if (h->counted) {
        heap_bytes.fetch_add(static_cast<std::int64_t>(n), std::memory_order_relaxed);
        note_peak();
    }
    // The header's alignment pads its size to a multiple of the default new alignment, so the
    // address after it is aligned as callers expect.
    return h + 1;
}

void release(void* p) {
    if (!p) return;
    Header* h = static_cast<Header*>(p) - 1;
    if (h->counted) heap_bytes.fetch_sub(static_cast<std::int64_t>(h->size), std::memory_order_relaxed);
    // malloc returned the header's address, so that is what must be freed, not `p`.
    std::free(h);
}

// ---- GL objects, by name; called on the GL's thread only.

std::int64_t texel_bytes(GLint internal_format) {
    switch (internal_format) {
        case GL_R8: return 1;
        case GL_RG8: return 2;
        default: return 4;  // RGBA8, and depth formats as the renderer stores them
    }
}

// The size and texel width are kept because glGenerateMipmap is given only a target, and the
// levels must be worked out from level 0.
struct Texture {
    std::int64_t base = 0;  // level 0
    std::int64_t more = 0;  // the other levels
    int width = 0, height = 0;
    std::int64_t texel = 4;
};
// Never destroyed, so the map is still usable by GL calls made while the program exits. The
// wrappers raise in_ledger before they first call this, which keeps the map itself out of the heap
// figure.
std::map<GLuint, Texture>& textures() {
    static auto* m = new std::map<GLuint, Texture>;
    return *m;
}
std::map<GLuint, std::int64_t>& renderbuffers() {
    static auto* m = new std::map<GLuint, std::int64_t>;
    return *m;
}
std::map<GLuint, std::int64_t>& buffers() {
    static auto* m = new std::map<GLuint, std::int64_t>;
    return *m;
}

std::int64_t total(const Texture& t) { return t.base + t.more; }

// The wrapped calls name a target, not an object, so the object's name is asked of the GL.
GLuint bound(GLenum binding) {
    GLint name = 0;
    render::gl::GetIntegerv(binding, &name);
    return static_cast<GLuint>(name);
}

void change(std::int64_t by) {
    gl_bytes.fetch_add(by, std::memory_order_relaxed);
    note_peak();
}

PFNGLTEXIMAGE2DPROC real_tex_image;
PFNGLGENERATEMIPMAPPROC real_generate_mipmap;
PFNGLDELETETEXTURESPROC real_delete_textures;
PFNGLRENDERBUFFERSTORAGEPROC real_renderbuffer_storage;
PFNGLDELETERENDERBUFFERSPROC real_delete_renderbuffers;
PFNGLBUFFERDATAPROC real_buffer_data;
PFNGLDELETEBUFFERSPROC real_delete_buffers;

// For example, a 256x256 RGBA8 level 0 books 262,144 bytes and a 128x128 level 1 adds 65,536.
// Defining level 0 again at 128x128 then books 65,536 - 327,680 = -262,144.
void APIENTRY tex_image(GLenum target, GLint level, GLint internal, GLsizei w, GLsizei h, GLint border,
                        GLenum format, GLenum type, const void* data) {
    real_tex_image(target, level, internal, w, h, border, format, type, data);
    if (target != GL_TEXTURE_2D) return;
    ++in_ledger;
    Texture& t = textures()[bound(GL_TEXTURE_BINDING_2D)];
    const std::int64_t before = total(t);
    const std::int64_t bytes = static_cast<std::int64_t>(w) * h * texel_bytes(internal);
    if (level == 0) {
        t = {bytes, 0, w, h, texel_bytes(internal)};  // a new level 0 drops the old levels
    } else {
        t.more += bytes;
    }
    change(total(t) - before);
    --in_ledger;
}

void APIENTRY generate_mipmap(GLenum target) {
    real_generate_mipmap(target);
    if (target != GL_TEXTURE_2D) return;
    ++in_ledger;
    Texture& t = textures()[bound(GL_TEXTURE_BINDING_2D)];
    const std::int64_t before = total(t);
    t.more = 0;
    // Halves each side, never below 1, down to 1x1. A 4x2 RGBA8 texture gets 2x1 (8 bytes) and 1x1
    // (4 bytes), so `more` is 12.
    for (int w = t.width, h = t.height; w > 1 || h > 1;) {
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
        t.more += static_cast<std::int64_t>(w) * h * t.texel;
    }
    change(total(t) - before);
    --in_ledger;
}

template <class Map, class Size>
void forget(Map& m, GLsizei n, const GLuint* names, Size size) {
    for (GLsizei i = 0; i < n; ++i) {
        auto it = m.find(names[i]);
        // Names with no entry, such as 0 or an object defined before begin(), have nothing booked
        // to take back.
        if (it == m.end()) continue;
        change(-size(it->second));
        m.erase(it);
    }
}

void APIENTRY delete_textures(GLsizei n, const GLuint* names) {
    real_delete_textures(n, names);
    ++in_ledger;
    forget(textures(), n, names, total);
    --in_ledger;
}

void set(std::map<GLuint, std::int64_t>& m, GLuint name, std::int64_t bytes) {
    // A new name starts at 0, so its first definition books the full size; going from 1000 to 400
    // bytes books -600.
    std::int64_t& b = m[name];
    change(bytes - b);
    b = bytes;
}

void APIENTRY renderbuffer_storage(GLenum target, GLenum internal, GLsizei w, GLsizei h) {
    real_renderbuffer_storage(target, internal, w, h);
    ++in_ledger;
    set(renderbuffers(), bound(GL_RENDERBUFFER_BINDING),
        static_cast<std::int64_t>(w) * h * texel_bytes(static_cast<GLint>(internal)));
    --in_ledger;
}

void APIENTRY delete_renderbuffers(GLsizei n, const GLuint* names) {
    real_delete_renderbuffers(n, names);
    ++in_ledger;
    forget(renderbuffers(), n, names, [](std::int64_t b) { return b; });
    --in_ledger;
}

void APIENTRY buffer_data(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
    real_buffer_data(target, size, data, usage);
    const GLenum binding = target == GL_ARRAY_BUFFER           ? GL_ARRAY_BUFFER_BINDING
                           : target == GL_ELEMENT_ARRAY_BUFFER ? GL_ELEMENT_ARRAY_BUFFER_BINDING
                                                               : 0;
    // Buffers bound to other targets are not counted.
    if (!binding) return;
    ++in_ledger;
    set(buffers(), bound(binding), static_cast<std::int64_t>(size));
    --in_ledger;
}

void APIENTRY delete_buffers(GLsizei n, const GLuint* names) {
    real_delete_buffers(n, names);
    ++in_ledger;
    forget(buffers(), n, names, [](std::int64_t b) { return b; });
    --in_ledger;
}

constexpr double kMiB = 1024.0 * 1024.0;

}  // namespace

void begin() {
    // A second exchange would save the wrappers as the real functions, and each would then call
    // itself without end.
    if (counting.load()) return;
    dl_iterate_phdr(note_compiler, nullptr);
    namespace gl = render::gl;
    real_tex_image = std::exchange(gl::TexImage2D, tex_image);
    real_generate_mipmap = std::exchange(gl::GenerateMipmap, generate_mipmap);
    real_delete_textures = std::exchange(gl::DeleteTextures, delete_textures);
    real_renderbuffer_storage = std::exchange(gl::RenderbufferStorage, renderbuffer_storage);
    real_delete_renderbuffers = std::exchange(gl::DeleteRenderbuffers, delete_renderbuffers);
    real_buffer_data = std::exchange(gl::BufferData, buffer_data);
    real_delete_buffers = std::exchange(gl::DeleteBuffers, delete_buffers);
    // Last, so the compiler's ranges are complete before allocate() consults them.
    counting.store(true);
}

Figures now() {
    return {static_cast<double>(heap_bytes.load()) / kMiB, static_cast<double>(gl_bytes.load()) / kMiB,
            static_cast<double>(peak_bytes.load()) / kMiB};
}

}  // namespace bench::memory

// The benchmark binary's operator new and delete, counting for the ledger.
// (The aligned forms are left to the library: they pair among themselves.)
void* operator new(std::size_t n) {
    // The return address must be taken here: inside allocate() it would point into this operator,
    // not at the code that asked for memory.
    if (void* p = bench::memory::allocate(n, __builtin_return_address(0))) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    if (void* p = bench::memory::allocate(n, __builtin_return_address(0))) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return bench::memory::allocate(n, __builtin_return_address(0));
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return bench::memory::allocate(n, __builtin_return_address(0));
}
// Every form ends in release(), which reads the size from the header and needs no size argument.
// These must stay paired with the operators above: the library's own delete would be handed an
// address past the start of the malloc block.
void operator delete(void* p) noexcept { bench::memory::release(p); }
void operator delete[](void* p) noexcept { bench::memory::release(p); }
void operator delete(void* p, std::size_t) noexcept { bench::memory::release(p); }
void operator delete[](void* p, std::size_t) noexcept { bench::memory::release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { bench::memory::release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { bench::memory::release(p); }
