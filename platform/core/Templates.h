#pragma once
// Templates: recipes registered under a resource path ("UI/Result", "Blocks/Block"). Instantiating
// one builds a fresh object tree named after the last part of the path; its components are
// created only once the whole tree is built, so they can find each other in their creation hooks.
#include <functional>
#include <string>

namespace Platform {

class Object;
class Transform;

struct Template {
    std::string path;
    std::string name;
    std::function<void(Object& root)> build;
};

class Templates {
public:
    // Registering a path again replaces its recipe; pointers from Find stay valid and build the
    // new one.
    static void Register(const std::string& path, std::function<void(Object& root)> build);
    // Null (and a logged error) when nothing is registered under the path.
    static const Template* Find(const std::string& path);
    // Whether a recipe is registered, for code that registers its own once; logs nothing.
    static bool Has(const std::string& path);
};

Object* Instantiate(const Template& recipe, Transform* parent = nullptr);
// Null (and a logged error) when nothing is registered under the path.
Object* Instantiate(const std::string& path, Transform* parent = nullptr);

}  // namespace Platform
