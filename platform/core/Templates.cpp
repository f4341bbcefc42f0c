/*
 * Stores build recipes by path and turns them into object trees. Register fills a registry shared
 * by the whole process, and Instantiate by path looks the recipe up there before handing over to
 * the overload that builds from a recipe.
 */
#include "platform/core/Templates.h"

#include <map>
#include <memory>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"

namespace Platform {
namespace {
std::map<std::string, std::unique_ptr<Template>>& Registry() {
    static std::map<std::string, std::unique_ptr<Template>> s_templates;
    return s_templates;
}
}  // namespace

void Templates::Register(const std::string& path, std::function<void(Object& root)> build) {
    auto recipe = std::make_unique<Template>();
    recipe->path = path;
    // "UI/Result" has its last slash at 2, giving the name "Result"; a path without a slash is
    // used whole.
    const size_t slash = path.find_last_of('/');
    recipe->name = slash == std::string::npos ? path : path.substr(slash + 1);
    recipe->build = std::move(build);
    // Registering a path again changes the recipe in place: boards, pools and pet lists hold
    // Template pointers, which must keep pointing at a live recipe.
    std::unique_ptr<Template>& slot = Registry()[path];
    if (slot) {
        *slot = std::move(*recipe);
    } else {
        slot = std::move(recipe);
    }
}

const Template* Templates::Find(const std::string& path) {
    auto it = Registry().find(path);
    if (it == Registry().end()) {
        Debug::LogError("No template is registered under '" + path + "'");
        return nullptr;
    }
    return it->second.get();
}

bool Templates::Has(const std::string& path) { return Registry().count(path) != 0; }

Object* Instantiate(const Template& recipe, Transform* parent) {
    Object* root = Object::Create(recipe.name, parent);
    // BeginBuild and EndBuild must bracket the recipe, since component creation waits for the
    // finished tree. A recipe with an empty build function yields just the named root.
    Engine::Current().BeginBuild(*root);
    if (recipe.build) recipe.build(*root);
    Engine::Current().EndBuild(*root);
    return root;
}

Object* Instantiate(const std::string& path, Transform* parent) {
    const Template* recipe = Templates::Find(path);
    return recipe ? Instantiate(*recipe, parent) : nullptr;
}

}  // namespace Platform
