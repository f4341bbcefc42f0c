#pragma once
// Readable class names for log lines and messenger errors: the unqualified name of a type, as a
// developer wrote it ("UIManager", not "N5Orvix2UI9UIManagerE").
#include <string>
#include <typeinfo>

namespace Orvix {

// The demangled name without its namespaces; template arguments are kept as written.
std::string ShortTypeName(const std::type_info& type);

template <class T>
const std::string& TypeName() {
    static const std::string s_name = ShortTypeName(typeid(T));
    return s_name;
}

}  // namespace Orvix
