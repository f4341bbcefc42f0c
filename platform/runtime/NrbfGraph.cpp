/*
 * Builds and recycles the object graph. The Add functions append to one of the vectors and return
 * the new entry's index, which is how layouts, libraries and objects refer to one another. Cleared
 * objects move to a spare list that NewObject draws from before it creates fresh ones.
 */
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

// The returned reference holds until the next object is added, since growing the vector may move
// its elements.
Object& Graph::NewObject(Object::Kind kind) {
    if (m_spare.empty()) {
        objects.emplace_back();
    } else {
        objects.push_back(std::move(m_spare.back()));
        m_spare.pop_back();
    }
    // Every field as a fresh object has it; the containers keep their capacity.
    Object& o = objects.back();
    o.kind = kind;
    o.fileId = 0;
    o.layout = 0;
    o.values.clear();
    o.shape = ArrayShape::Single;
    o.elementType.binaryType = BinaryType::Object;
    o.elementType.primitive = PrimitiveType::None;
    o.elementType.className.clear();
    o.elementType.library = NO_LIBRARY;
    o.lengths.clear();
    o.lowerBounds.clear();
    o.length = 0;
    o.text.clear();
    return o;
}

uint32_t Graph::AddString(std::string_view text) {
    NewObject(Object::Kind::String).text.assign(text.data(), text.size());
    return static_cast<uint32_t>(objects.size() - 1);
}

// The count is not compared with the layout, so the caller must pass one value per member, in
// layout order.
uint32_t Graph::AddClass(uint32_t layout, const Value* values, size_t count) {
    Object& o = NewObject(Object::Kind::Class);
    o.layout = layout;
    o.values.assign(values, values + count);
    return static_cast<uint32_t>(objects.size() - 1);
}

uint32_t Graph::AddClass(uint32_t layout, const std::vector<Value>& values) { return AddClass(layout, values.data(), values.size()); }

uint32_t Graph::AddClass(uint32_t layout, std::initializer_list<Value> values) {
    return AddClass(layout, values.begin(), values.size());
}

uint32_t Graph::AddArray(const TypeRef& elementType, uint32_t length, const std::vector<Value>& values) {
    Object& o = NewObject(Object::Kind::Array);
    o.elementType = elementType;
    // The length counts nulls as well, so it may exceed the number of values: 5 elements with two
    // non-null ones store length 5 and two values.
    o.lengths.push_back(static_cast<int32_t>(length));
    o.length = length;
    o.values.assign(values.begin(), values.end());
    return static_cast<uint32_t>(objects.size() - 1);
}

void Graph::ClearObjects() {
    // Walking backwards puts object 0 at the end of the spare list, where NewObject takes from
    // first. Objects A, B, C are stored as C, B, A and reused as A, B, C.
    for (size_t i = objects.size(); i-- > 0;) m_spare.push_back(std::move(objects[i]));
    objects.clear();
    root = 0;
}

// The spare objects survive this too, so their storage is still reused afterwards.
void Graph::Clear() {
    ClearObjects();
    libraries.clear();
    layouts.clear();
}

}  // namespace Platform::Nrbf
