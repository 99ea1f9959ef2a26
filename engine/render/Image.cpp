/*
 * Holds 8-bit RGBA pixels with the bottom row first and converts them to and from image files
 * through the stb libraries. Files store the top row first, so EncodePng and Decode each flip the
 * rows. WritePng and LoadFile add the file access around those two and report failures through
 * `error`.
 */
#include "engine/render/Image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace eng {
namespace {

// Top-down copy of a bottom-up image, as file formats store rows.
std::vector<uint8_t> TopDown(const Image& img) {
    // In an image of height 3, row 0 goes to row 2, row 1 stays and row 2 goes to row 0.
    std::vector<uint8_t> out(img.rgba.size());
    size_t row = size_t(img.width) * 4;
    for (int y = 0; y < img.height; ++y)
        std::copy_n(img.rgba.data() + size_t(y) * row, row, out.data() + size_t(img.height - 1 - y) * row);
    return out;
}

// Callback for stb_image_write; `context` is the vector that EncodePng passes in.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    auto* p = static_cast<uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

}  // namespace

// A negative size gives an empty buffer, while width and height keep the values passed in.
Image::Image(int w, int h, Color32 fill) : width(w), height(h), rgba(size_t(w > 0 ? w : 0) * (h > 0 ? h : 0) * 4) {
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = fill.r;
        rgba[i + 1] = fill.g;
        rgba[i + 2] = fill.b;
        rgba[i + 3] = fill.a;
    }
}

Color32 Image::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    // Four bytes per pixel without row padding: at width 4, pixel (1, 2) starts at byte (2 * 4 +
    // 1) * 4 = 36. The size_t cast keeps the product from overflowing int.
    const uint8_t* p = rgba.data() + (size_t(y) * width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

void Image::SetPixel(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = rgba.data() + (size_t(y) * width + x) * 4;
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

// An empty result means an empty image or a failed encoding; WritePng rules out the first
// beforehand to tell them apart.
std::vector<uint8_t> Image::EncodePng() const {
    std::vector<uint8_t> out;
    if (Empty()) return out;
    std::vector<uint8_t> rows = TopDown(*this);
    stbi_write_png_to_func(&AppendBytes, &out, width, height, 4, rows.data(), width * 4);
    return out;
}

bool Image::WritePng(const std::string& path, std::string& error) const {
    if (Empty()) {
        error = "cannot write an empty image to " + path;
        return false;
    }
    std::vector<uint8_t> png = EncodePng();
    if (png.empty()) {
        error = "PNG encoding failed for " + path;
        return false;
    }
    // Write beside the target, then rename: a reader never sees half a file.
    std::string tmp = path + ".tmp";
    {
        // The inner scope closes the stream before the rename, since some platforms refuse to move
        // an open file.
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f) {
            error = "cannot open " + tmp + " for writing";
            return false;
        }
        f.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        if (!f) {
            error = "write failed for " + tmp;
            std::remove(tmp.c_str());
            return false;
        }
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        error = "cannot move " + tmp + " to " + path;
        // Failed writes and renames remove the temporary file, so no partial output stays behind.
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

bool Image::Decode(const uint8_t* bytes, size_t size, Image& out, std::string& error) {
    // stb takes the length as an int, so a larger buffer is refused before the cast below could
    // truncate it.
    if (!bytes || size == 0 || size > size_t(INT32_MAX)) {
        error = "no image data";
        return false;
    }
    int w = 0, h = 0, n = 0;
    // The final 4 makes stb expand the pixels to RGBA whatever the file holds; n receives the
    // file's own channel count. `out` is untouched if this fails.
    stbi_uc* px = stbi_load_from_memory(bytes, int(size), &w, &h, &n, 4);
    if (!px) {
        const char* why = stbi_failure_reason();
        error = std::string("not a readable image: ") + (why ? why : "unknown format");
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.assign(size_t(w) * h * 4, 0);
    size_t row = size_t(w) * 4;
    // The flip that TopDown does, in reverse: with h = 3, output row 0 is read from decoded row 2.
    for (int y = 0; y < h; ++y) std::copy_n(px + size_t(h - 1 - y) * row, row, out.rgba.data() + size_t(y) * row);
    stbi_image_free(px);
    return true;
}

bool Image::LoadFile(const std::string& path, Image& out, std::string& error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = "cannot open " + path;
        return false;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // An empty file also fails here, through Decode's size check, and the path is then put before
    // the message.
    if (!Decode(bytes.data(), bytes.size(), out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

}  // namespace eng
