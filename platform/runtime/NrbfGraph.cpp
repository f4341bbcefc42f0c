#include "platform/runtime/NrbfGraph.h"

namespace Platform::Nrbf {

int ClassLayout::Find(std::string_view memberName) const {
    for (size_t i = 0; i < memberNames.size(); ++i) {
        if (memberNames[i] == memberName) return static_cast<int>(i);
    }
    return -1;
}

uint32_t Graph::AddLibrary(std::string name) {
    libraries.push_back(std::move(name));
    return static_cast<uint32_t>(libraries.size() - 1);
}

uint32_t Graph::AddLayout(ClassLayout layout) {
    layouts.push_back(std::move(layout));
    return static_cast<uint32_t>(layouts.size() - 1);
}

uint32_t Graph::AddString(std::string text) {
    Object o;
    o.kind = Object::Kind::String;
    o.text = std::move(text);
    objects.push_back(std::move(o));
    return static_cast<uint32_t>(objects.size() - 1);
}

uint32_t Graph::AddClass(uint32_t layout, std::vector<Value> values) {
    Object o;
    o.kind = Object::Kind::Class;
    o.layout = layout;
    o.values = std::move(values);
    objects.push_back(std::move(o));
    return static_cast<uint32_t>(objects.size() - 1);
}

uint32_t Graph::AddArray(TypeRef elementType, uint32_t length, std::vector<Value> values) {
    Object o;
    o.kind = Object::Kind::Array;
    o.shape = ArrayShape::Single;
    o.elementType = std::move(elementType);
    o.lengths.push_back(static_cast<int32_t>(length));
    o.length = length;
    o.values = std::move(values);
    objects.push_back(std::move(o));
    return static_cast<uint32_t>(objects.size() - 1);
}

void Graph::Clear() {
    libraries.clear();
    layouts.clear();
    objects.clear();
    root = 0;
}

}  // namespace Platform::Nrbf
