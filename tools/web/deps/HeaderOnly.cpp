// The one translation unit that holds the code of the header-only image, sound and glTF libraries
// (on the desktop Debian's libstb has the stb ones compiled).
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>

#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_INCLUDE_STB_IMAGE
#define TINYGLTF_NO_INCLUDE_STB_IMAGE_WRITE
#include <tiny_gltf.h>

// Last: its code leaves short macros (L, C, R) defined.
#include <stb_vorbis.h>
