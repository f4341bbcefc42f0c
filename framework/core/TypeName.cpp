/*
 * Turns a runtime type into a short readable name without its enclosing scopes, keeping the raw
 * name if demangling fails.
 */
#include "framework/core/TypeName.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace Orvix {

std::string ShortTypeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, hence free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    const std::string full = status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
    // Cut at the last "::" outside template arguments and parentheses, so
    // "(anonymous namespace)::Foo<Bar::Baz>" reads "Foo<Bar::Baz>".
    size_t start = 0;
    int depth = 0;
    // For "A::B<C::D>" start becomes 3 at the first "::"; the second lies at depth 1 and is
    // skipped, leaving "B<C::D>".
    for (size_t i = 0; i + 1 < full.size(); ++i) {
        const char c = full[i];
        if (c == '<' || c == '(') ++depth;
        else if ((c == '>' || c == ')') && depth > 0) --depth;
        else if (depth == 0 && c == ':' && full[i + 1] == ':') start = i + 2;
    }
    return full.substr(start);
}

}  // namespace Orvix
