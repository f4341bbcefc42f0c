#pragma once
// Texture coordinates of the 24-vertex block box, as pure functions over coordinate arrays.
// A texture tile always covers `scaleFactor` world units of a block whatever its size, and a cut
// splits the source's span between the two parts so the texture runs on across the cut.
//
// The box's vertices (platform/render/Primitives.h) are placed so that v grows toward -x on the
// faces spanning the width and u grows toward +z on the faces spanning the depth; the splits
// below rely on that.
#include <vector>

#include "platform/core/Math.h"

namespace Tavrin::BoxUVs {

inline constexpr int VERTEX_COUNT = 24;

// The whole coordinate table for a box of `scale`, into `uv` (resized to 24, storage reused).
void Layout(const Platform::Vector3& scale, float scaleFactor, std::vector<Platform::Vector2>& uv);

// The cut across the width: `ratio` is the first part's width over the source's width. The first
// part keeps the span from the start of the source's range to the cut, the second the rest.
void SplitFromX(const std::vector<Platform::Vector2>& source, float ratio, std::vector<Platform::Vector2>& first,
                std::vector<Platform::Vector2>& second);
// The cut across the depth; `ratio` is the first part's depth over the source's depth.
void SplitFromZ(const std::vector<Platform::Vector2>& source, float ratio, std::vector<Platform::Vector2>& first,
                std::vector<Platform::Vector2>& second);

}  // namespace Tavrin::BoxUVs
