#include "game/stacking/BoxUVs.h"

namespace Tavrin::BoxUVs {

using Platform::Vector2;

void Layout(const Platform::Vector3& scale, float scaleFactor, std::vector<Vector2>& uv) {
    const float X = scale.x / scaleFactor;
    const float Y = scale.y / scaleFactor;
    const float Z = scale.z / scaleFactor;
    uv.resize(VERTEX_COUNT);
    // Faces across z (height by width).
    uv[0] = {0.f, 0.f};
    uv[1] = {0.f, X};
    uv[2] = {Y, 0.f};
    uv[3] = {Y, X};
    uv[6] = {0.f, 0.f};
    uv[7] = {0.f, X};
    uv[10] = {Y, 0.f};
    uv[11] = {Y, X};
    // Faces across y (depth by width).
    uv[4] = {0.f, 0.f};
    uv[5] = {0.f, X};
    uv[8] = {Z, 0.f};
    uv[9] = {Z, X};
    uv[12] = {0.f, 0.f};
    uv[13] = {Z, 0.f};
    uv[14] = {Z, X};
    uv[15] = {0.f, X};
    // Faces across x (height by depth).
    uv[16] = {0.f, Z};
    uv[17] = {Y, Z};
    uv[18] = {Y, 0.f};
    uv[19] = {0.f, 0.f};
    uv[20] = {0.f, 0.f};
    uv[21] = {Y, 0.f};
    uv[22] = {Y, Z};
    uv[23] = {0.f, Z};
}

namespace {
// A source that is not a full box table (a mesh of another shape) is padded so the indices
// below stay inside the arrays; the parts then simply carry zeros there.
void CopyPadded(const std::vector<Vector2>& source, std::vector<Vector2>& out) {
    out.assign(source.begin(), source.end());
    if (out.size() < VERTEX_COUNT) out.resize(VERTEX_COUNT, Vector2(0.f));
}
}  // namespace

void SplitFromX(const std::vector<Vector2>& source, float ratio, std::vector<Vector2>& first,
                std::vector<Vector2>& second) {
    CopyPadded(source, first);
    CopyPadded(source, second);
    const std::vector<Vector2>& s = second;  // still the source's values when read below
    const float cut = s[4].y + (s[5].y - s[4].y) * ratio;
    first[5] = first[15] = {s[5].x, cut};
    first[9] = first[14] = {s[9].x, cut};
    first[1] = first[7] = {s[1].x, cut};
    first[3] = first[11] = {s[3].x, cut};
    // `first` was not written at 4, 8, 0 and 2, so it still holds the source's values there.
    second[4] = second[12] = {first[4].x, cut};
    second[8] = second[13] = {first[8].x, cut};
    second[0] = second[6] = {first[0].x, cut};
    second[2] = second[10] = {first[2].x, cut};
}

void SplitFromZ(const std::vector<Vector2>& source, float ratio, std::vector<Vector2>& first,
                std::vector<Vector2>& second) {
    CopyPadded(source, first);
    CopyPadded(source, second);
    const std::vector<Vector2>& s = second;
    const float cut = s[4].x + (s[8].x - s[4].x) * ratio;
    first[8] = first[13] = {cut, s[8].y};
    first[9] = first[14] = {cut, s[9].y};
    first[17] = first[22] = {s[17].x, cut};
    first[16] = first[23] = {s[16].x, cut};
    // `first` was not written at 4, 5, 18 and 19.
    second[4] = second[12] = {cut, first[4].y};
    second[5] = second[15] = {cut, first[5].y};
    second[18] = second[21] = {first[18].x, cut};
    second[19] = second[20] = {first[19].x, cut};
}

}  // namespace Tavrin::BoxUVs
