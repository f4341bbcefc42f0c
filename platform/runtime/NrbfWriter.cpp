/*
 * Serializes an object graph by appending records to a string. The root is numbered first because
 * the stream header carries its id; its record follows, then those of a queue that grows as
 * references to new objects are met. Strings are written in place at their first reference, while
 * classes and arrays are referenced by id and written later. Objects and libraries draw their ids
 * from one counter, so the order of visits and library records decides each number. Checks run
 * along with the writing, so a failed write leaves the records appended so far in the output.
 */
#include "platform/runtime/NrbfWriter.h"

#include <cstring>

#include "platform/runtime/NrbfText.h"

namespace Platform::Nrbf {
namespace {

// Its bookkeeping lives in the GraphWriter that runs it, to be reused.
struct WriterState {
    // Indexed by object, library and layout in turn. Ids start at 1, so 0 means that none has been
    // given yet.
    std::vector<int32_t>& idOf;
    std::vector<int32_t>& libraryId;
    std::vector<int32_t>& metadataId;
    std::vector<uint32_t>& queue;
};

class Writer {
public:
    // Refills the borrowed vectors for this graph, dropping what an earlier write left while
    // reusing their storage. The writer serves one Run, since the counter and the last visited
    // object are set only at construction.
    Writer(const Graph& graph, std::string& out, const WriterState& state)
        : m_graph(graph), m_out(out), m_idOf(state.idOf), m_libraryId(state.libraryId),
          m_metadataId(state.metadataId), m_queue(state.queue) {
        m_idOf.assign(graph.objects.size(), 0);
        m_libraryId.assign(graph.libraries.size(), 0);
        m_metadataId.assign(graph.layouts.size(), 0);
        m_queue.clear();
    }

    bool Run(std::string* error) {
        if (m_graph.root >= m_graph.objects.size()) return Fail(error, "the root is not an object of the graph");
        // The first visit, so the root gets id 1. It has to happen before WriteObject, which looks
        // up the id and does not assign one.
        int32_t rootId = Visit(m_graph.root).first;
        Byte(RecordType::SerializedStreamHeader);
        Int32(rootId);
        Int32(-1);
        Int32(1);
        Int32(0);
        if (!WriteObject(m_graph.root)) return Fail(error, m_error);
        // Breadth first: objects queued while one is written come after those queued before.
        for (size_t next = 0; next < m_queue.size(); ++next) {
            // The queue may grow during this call. That is harmless because the index is passed by
            // value and the loop reads the size again on each pass.
            if (!WriteObject(m_queue[next])) return Fail(error, m_error);
        }
        Byte(RecordType::MessageEnd);
        return true;
    }

private:
    static bool Fail(std::string* error, const std::string& what) {
        if (error) *error = what;
        return false;
    }
    // Keeps the message for Run to hand out. Returning false lets a helper report and leave in one
    // statement, and each caller passes the false upwards.
    bool Bad(std::string what) {
        m_error = std::move(what);
        return false;
    }

    // The runtime's id generator advances on every visit, known object or not, except when the
    // same object is visited twice in a row; a new object takes the value it advanced from.
    std::pair<int32_t, bool> Visit(uint32_t index) {
        if (index == m_lastVisited) return {m_idOf[index], false};
        int32_t slot = m_counter++;
        m_lastVisited = index;
        if (m_idOf[index] != 0) return {m_idOf[index], false};
        m_idOf[index] = slot;
        return {slot, true};
    }

    // Writes the library's record the first time it is needed and does nothing later. It must be
    // called between records, never inside one, because it appends a whole record of its own.
    bool EnsureLibrary(uint32_t library) {
        if (library == NO_LIBRARY) return true;
        if (library >= m_graph.libraries.size()) return Bad("a class names a library the graph does not have");
        if (m_libraryId[library] != 0) return true;
        m_libraryId[library] = m_counter++;
        // The library took a number, so the next visit must advance the counter even if it is to
        // the object visited last.
        m_lastVisited = NONE;
        Byte(RecordType::BinaryLibrary);
        Int32(m_libraryId[library]);
        Text(m_graph.libraries[library]);
        return true;
    }

    bool WriteObject(uint32_t index) {
        const Object& object = m_graph.objects[index];
        switch (object.kind) {
            // Only a string root gets here; other strings are written by WriteRecordValue and
            // never queued.
            case Object::Kind::String:
                Byte(RecordType::BinaryObjectString);
                Int32(m_idOf[index]);
                Text(object.text);
                return true;
            case Object::Kind::Class: return WriteClass(index, object);
            case Object::Kind::Array: return WriteArray(index, object);
        }
        return Bad("an object of unknown kind");
    }

    bool WriteClass(uint32_t index, const Object& object) {
        if (object.layout >= m_graph.layouts.size()) return Bad("an object refers to a missing class layout");
        const ClassLayout& layout = m_graph.layouts[object.layout];
        // The loops below pair names, types and values by index, so the three counts must match.
        if (layout.memberNames.size() != layout.memberTypes.size() || object.values.size() != layout.memberNames.size()) {
            return Bad("class " + layout.name + " has members and values of different counts");
        }
        // The class's own library and those named by its member types go out before the class
        // record begins, since that record refers to them by id.
        if (!EnsureLibrary(layout.library)) return false;
        for (const TypeRef& type : layout.memberTypes) {
            if (type.binaryType == BinaryType::Class && !EnsureLibrary(type.library)) return false;
        }
        const int32_t id = m_idOf[index];
        // A layout is spelled out once, with its first instance. Later instances name that
        // instance's object id and go straight to their values.
        if (m_metadataId[object.layout] != 0) {
            Byte(RecordType::ClassWithId);
            Int32(id);
            Int32(m_metadataId[object.layout]);
        } else {
            m_metadataId[object.layout] = id;
            const bool system = layout.library == NO_LIBRARY;
            Byte(system ? RecordType::SystemClassWithMembersAndTypes : RecordType::ClassWithMembersAndTypes);
            Int32(id);
            Text(layout.name);
            Int32(static_cast<int32_t>(layout.memberNames.size()));
            for (const std::string& name : layout.memberNames) Text(name);
            for (const TypeRef& type : layout.memberTypes) {
                if (type.binaryType == BinaryType::Untyped) return Bad("class " + layout.name + " has a member without a type");
                m_out.push_back(static_cast<char>(type.binaryType));
            }
            // A second pass, because the format puts all the type bytes first and the extra
            // details of all members after them.
            for (const TypeRef& type : layout.memberTypes) {
                if (!WriteAdditionalInfo(type)) return false;
            }
            if (!system) Int32(m_libraryId[layout.library]);
        }
        for (size_t i = 0; i < object.values.size(); ++i) {
            const TypeRef& type = layout.memberTypes[i];
            const Value& value = object.values[i];
            if (type.binaryType == BinaryType::Primitive) {
                // A primitive member is written as bare bytes with no tag, so its type must be
                // exactly the one the layout declares; otherwise the bytes after it would be
                // misread.
                if (value.kind != Value::Kind::Primitive || value.primitive != type.primitive) {
                    return Bad("member " + layout.memberNames[i] + " of " + layout.name + " does not hold its primitive type");
                }
                if (!WriteRaw(value)) return false;
            } else if (!WriteRecordValue(value)) {
                return false;
            }
        }
        return true;
    }

    // Appends what the type byte alone leaves open: which primitive, or which class and library.
    // Types that need nothing more write nothing and succeed.
    bool WriteAdditionalInfo(const TypeRef& type) {
        switch (type.binaryType) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray: m_out.push_back(static_cast<char>(type.primitive)); return true;
            case BinaryType::SystemClass: Text(type.className); return true;
            case BinaryType::Class:
                // EnsureLibrary accepts NO_LIBRARY, so the index is checked again before it is
                // used here.
                if (type.library >= m_libraryId.size()) return Bad("a member type names a library the graph does not have");
                Text(type.className);
                Int32(m_libraryId[type.library]);
                return true;
            default: return true;
        }
    }

    // Writes a value that carries its own record header, as opposed to the bare bytes of WriteRaw.
    // A primitive held in a non-primitive slot therefore brings its type byte along.
    bool WriteRecordValue(const Value& value) {
        switch (value.kind) {
            case Value::Kind::Null: Byte(RecordType::ObjectNull); return true;
            case Value::Kind::Primitive:
                Byte(RecordType::MemberPrimitiveTyped);
                m_out.push_back(static_cast<char>(value.primitive));
                return WriteRaw(value);
            case Value::Kind::Object: break;
        }
        if (value.object >= m_graph.objects.size()) return Bad("a reference to an object the graph does not have");
        auto [id, isNew] = Visit(value.object);
        const Object& target = m_graph.objects[value.object];
        // Only the first mention of a string writes its text; later ones fall through to a
        // reference to the same id.
        if (isNew && target.kind == Object::Kind::String) {
            Byte(RecordType::BinaryObjectString);
            Int32(id);
            Text(target.text);
            return true;
        }
        // Queued only when new, so an object is written once however many references it has, and a
        // cycle ends. The reference may precede the record it points to.
        if (isNew) m_queue.push_back(value.object);
        Byte(RecordType::MemberReference);
        Int32(id);
        return true;
    }

    // Picks the shortest header that fits the array, then writes the elements. The values are
    // sparse: each names its slot, and slots left out are nulls.
    bool WriteArray(uint32_t index, const Object& array) {
        const TypeRef& type = array.elementType;
        if (type.binaryType == BinaryType::Class && !EnsureLibrary(type.library)) return false;
        // Lengths 3 and 4 require a total of 12. No dimensions, or a negative one, count as 0.
        uint64_t product = array.lengths.empty() ? 0 : 1;
        for (int32_t length : array.lengths) product *= static_cast<uint64_t>(length < 0 ? 0 : length);
        if (product != array.length) return Bad("an array whose dimensions disagree with its length");
        const int32_t id = m_idOf[index];
        const bool single = array.shape == ArrayShape::Single;
        const bool primitive = type.binaryType == BinaryType::Primitive;
        // The three compact records hold just an id and a length, plus the type byte for
        // primitives. Other shapes and element types need the general record with rank, dimensions
        // and full element type.
        if (single && primitive) {
            Byte(RecordType::ArraySinglePrimitive);
            Int32(id);
            Int32(static_cast<int32_t>(array.length));
            m_out.push_back(static_cast<char>(type.primitive));
        } else if (single && (type.binaryType == BinaryType::String || type.binaryType == BinaryType::Object)) {
            Byte(type.binaryType == BinaryType::String ? RecordType::ArraySingleString : RecordType::ArraySingleObject);
            Int32(id);
            Int32(static_cast<int32_t>(array.length));
        } else {
            Byte(RecordType::BinaryArray);
            Int32(id);
            m_out.push_back(static_cast<char>(array.shape));
            Int32(static_cast<int32_t>(array.lengths.size()));
            for (int32_t length : array.lengths) Int32(length);
            const bool offset = array.shape == ArrayShape::SingleOffset || array.shape == ArrayShape::JaggedOffset ||
                                array.shape == ArrayShape::RectangularOffset;
            if (offset) {
                if (array.lowerBounds.size() != array.lengths.size()) return Bad("an offset array without its lower bounds");
                for (int32_t bound : array.lowerBounds) Int32(bound);
            }
            m_out.push_back(static_cast<char>(type.binaryType));
            if (!WriteAdditionalInfo(type)) return false;
        }
        // The first slot not yet written. With length 10 and values in slots 2 and 5, the output
        // is a run of 2 nulls, a value, a run of 2, a value and a final run of 4.
        uint32_t nextSlot = 0;
        for (const Value& value : array.values) {
            // Slots must strictly rise. This also keeps the subtraction below from wrapping
            // around.
            if (value.slot < nextSlot || value.slot >= array.length) return Bad("array elements out of order or out of range");
            if (primitive) {
                // Primitive elements have no record headers, so a gap cannot be expressed and
                // every slot must be filled.
                if (value.slot != nextSlot || value.kind != Value::Kind::Primitive || value.primitive != type.primitive) {
                    return Bad("a primitive array with a missing or mistyped element");
                }
                if (!WriteRaw(value)) return false;
            } else {
                WriteNullRun(value.slot - nextSlot);
                if (!WriteRecordValue(value)) return false;
            }
            nextSlot = value.slot + 1;
        }
        if (primitive && nextSlot != array.length) return Bad("a primitive array with missing elements");
        WriteNullRun(array.length - nextSlot);
        return true;
    }

    // Uses the smallest record for the count: one null has its own record, 2 to 255 fit a count
    // byte, and 256 or more take a four-byte count.
    void WriteNullRun(uint32_t count) {
        if (count == 0) return;
        if (count == 1) {
            Byte(RecordType::ObjectNull);
        } else if (count < 256) {
            Byte(RecordType::ObjectNullMultiple256);
            m_out.push_back(static_cast<char>(count));
        } else {
            Byte(RecordType::ObjectNullMultiple);
            Int32(static_cast<int32_t>(count));
        }
    }

    // Appends the value's bytes without a type tag; the type must already stand in a layout, an
    // array header or the byte just before.
    bool WriteRaw(const Value& value) {
        switch (value.primitive) {
            case PrimitiveType::Boolean: m_out.push_back(value.i != 0 ? 1 : 0); return true;
            case PrimitiveType::Byte:
            case PrimitiveType::SByte: m_out.push_back(static_cast<char>(value.i & 0xff)); return true;
            case PrimitiveType::Char: AppendUtf8(m_out, static_cast<uint32_t>(value.u)); return true;
            case PrimitiveType::Int16:
            // Sign extension does no harm, as only the low bytes are kept: -2 comes out as 0xfe
            // 0xff.
            case PrimitiveType::UInt16: Little(static_cast<uint64_t>(value.i), 2); return true;
            case PrimitiveType::Int32:
            case PrimitiveType::UInt32: Little(static_cast<uint64_t>(value.i), 4); return true;
            case PrimitiveType::Int64:
            case PrimitiveType::UInt64:
            case PrimitiveType::TimeSpan:
            case PrimitiveType::DateTime: Little(static_cast<uint64_t>(value.i), 8); return true;
            case PrimitiveType::Single: {
                // The graph holds the number as a double, so it is narrowed first and the bits of
                // the float are written.
                float f = static_cast<float>(value.d);
                uint32_t bits;
                std::memcpy(&bits, &f, sizeof bits);
                Little(bits, 4);
                return true;
            }
            case PrimitiveType::Double: {
                uint64_t bits;
                std::memcpy(&bits, &value.d, sizeof bits);
                Little(bits, 8);
                return true;
            }
            case PrimitiveType::Decimal:
                // A decimal is written as text taken from another object. That object is not
                // visited here, so it gets no id and no record from this use.
                if (value.object >= m_graph.objects.size()) return Bad("a decimal without its text");
                Text(m_graph.objects[value.object].text);
                return true;
            default: return Bad("a value of a type that has no primitive encoding");
        }
    }

    // The reader takes only well-formed UTF-8, and a text may come from outside (a file name
    // on Linux is any bytes): what cannot be read back is written as the replacement character.
    void Text(std::string_view text) {
        if (IsValidUtf8(text)) {
            WriteLengthPrefixedString(m_out, text);
        } else {
            WriteLengthPrefixedString(m_out, ToValidUtf8(text));
        }
    }
    void Byte(RecordType type) { m_out.push_back(static_cast<char>(type)); }
    void Int32(int32_t value) { Little(static_cast<uint32_t>(value), 4); }
    // Lowest byte first by shifting, so the output does not depend on the byte order of the
    // machine.
    void Little(uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) m_out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    }

    static constexpr uint32_t NONE = 0xffffffffu;
    const Graph& m_graph;
    std::string& m_out;
    std::vector<int32_t>& m_idOf;
    std::vector<int32_t>& m_libraryId;
    std::vector<int32_t>& m_metadataId;
    std::vector<uint32_t>& m_queue;
    int32_t m_counter = 1;
    uint32_t m_lastVisited = NONE;
    std::string m_error;
};

}  // namespace

// A new Writer for each call restarts the ids at 1, while the vectors stay with the GraphWriter.
// Two writes must not run on one GraphWriter at the same time, as they would share those vectors.
bool GraphWriter::Write(const Graph& graph, std::string& out, std::string* error) {
    Writer writer(graph, out, WriterState{m_idOf, m_libraryId, m_metadataId, m_queue});
    return writer.Run(error);
}

// For a single graph; the bookkeeping is discarded afterwards. To write many, keep a GraphWriter
// and reuse it.
bool WriteGraph(const Graph& graph, std::string& out, std::string* error) {
    GraphWriter writer;
    return writer.Write(graph, out, error);
}

}  // namespace Platform::Nrbf
