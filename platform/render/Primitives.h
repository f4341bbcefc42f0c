#pragma once
// Built-in meshes: the unit box every block, piece and pet stands on, and the unit quad that
// UI images, particles and text are drawn with.
#include <memory>

#include "platform/render/Mesh.h"

namespace Platform::Primitives {

// A unit box centred on the origin: 24 vertices, four per face, each face with its own
// normal. Vertex indices are laid out for the block texture:
//   0-3   face at +z     u along +y, v toward -x       (0:(+x,-y) 1:(-x,-y) 2:(+x,+y) 3:(-x,+y))
//   4,5,8,9 face at +y   u toward +z, v toward -x      (4:(+x,-z) 5:(-x,-z) 8:(+x,+z) 9:(-x,+z))
//   6,7,10,11 face at -z laid out as 0-3
//   12-15 face at -y     u toward +z, v toward -x      (12:(+x,-z) 13:(+x,+z) 14:(-x,+z) 15:(-x,-z))
//   16-19 face at -x     u along +y, v toward +z       (16:(-y,+z) 17:(+y,+z) 18:(+y,-z) 19:(-y,-z))
//   20-23 face at +x     u along +y, v toward +z       (20:(-y,-z) 21:(+y,-z) 22:(+y,+z) 23:(-y,+z))
// so a cut across the width or the depth can split a face's texture span at the cut.
// Texture coordinates are those of a unit tile on every face; vertex colours are white.
std::shared_ptr<Mesh> CreateBox();

// A unit quad in the XY plane centred on the origin, facing -z (towards a camera looking
// along +z), UV (0,0) at the bottom left.
std::shared_ptr<Mesh> CreateQuad();

}  // namespace Platform::Primitives
