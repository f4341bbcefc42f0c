/*
 * Turns the text of a pets file into object templates and speech lists. Load reads the file and
 * passes its text to Read, which first builds plain recipes (ReadPet, ReadPart, ReadSpeeches) and
 * registers templates only once all of them have passed. A registered template holds its own copy
 * of the recipe and builds the object tree when it is instantiated. Errors travel upwards as false
 * plus a message naming the place, for example "pets[0].parts[2].boxes[1]". Configure then hands
 * the result to the manager.
 */
#include "game/progression/PetCatalog.h"

#include <fmt/format.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>

#include "framework/core/Log.h"
#include "game/progression/AssetJson.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorControllerJson.h"
#include "platform/core/AssetPath.h"
#include "platform/core/Object.h"
#include "platform/core/Templates.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/runtime/JsonRead.h"
#include "platform/services/AtomicFile.h"

namespace Tavrin {

namespace {

using Json = nlohmann::json;
using Platform::Color;
using Platform::Vector3;

// One part of the model, already checked: its place in the tree and a single mesh that holds all
// its boxes.
struct PartRecipe {
    std::string name;
    int parent = -1;  // index of an earlier part; -1 hangs under the model
    Vector3 pivot{0.f};
    std::shared_ptr<Platform::Mesh> mesh;
};

// The parts keep the order of the file, and PartRecipe::parent counts in that order, so reordering
// or removing entries would attach parts to the wrong parent.
struct PetRecipe {
    std::string name;
    std::vector<PartRecipe> parts;
};

// Returns false in every case, so a reader can report and leave in one statement. A null `error`
// drops the message but not the failure.
bool Fail(std::string* error, const std::string& where, const std::string& what) {
    if (error) *error = where + ": " + what;
    return false;
}

bool ReadVector(const Json& j, Vector3& out) {
    if (!j.is_array() || j.size() != 3) return false;
    // All three entries are checked before `out` is written, so a refused vector leaves the
    // caller's value as it was.
    for (const Json& n : j) {
        if (!n.is_number()) return false;
    }
    out = Vector3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
    return true;
}

bool ReadHexColor(const Json& j, Color& out) {
    if (!j.is_string()) return false;
    const std::string& s = j.get_ref<const std::string&>();
    if (s.size() != 7 || s[0] != '#') return false;
    char* end = nullptr;
    // Parsing stops at the first character that is not a hex digit, so "#12g456" ends early and
    // the check of `end` refuses it.
    const unsigned long v = std::strtoul(s.c_str() + 1, &end, 16);
    if (end != s.c_str() + 7) return false;
    // Each channel is one byte scaled to 0..1: "#ff8000" gives red 255/255 = 1, green 128/255 =
    // about 0.5 and blue 0. The file cannot set alpha, which is always 1.
    out = Color(((v >> 16) & 0xff) / 255.f, ((v >> 8) & 0xff) / 255.f, (v & 0xff) / 255.f, 1.f);
    return true;
}

// A box is [width, height, depth, x, y, z, colour]: its size and its centre from the part's pivot.
bool ReadPart(const Json& j, const std::string& where, const std::map<std::string, Color>& colors,
              const std::vector<PartRecipe>& earlier, PartRecipe& part, std::string* error) {
    if (!j.is_object()) return Fail(error, where, "a part must be an object");
    const auto name = j.find("name");
    // The name becomes the object's name and so one step in the path by which the controller
    // animates the part; a '/' inside it would blur where one step ends.
    if (name == j.end() || !name->is_string() || name->get_ref<const std::string&>().empty() ||
        name->get_ref<const std::string&>().find('/') != std::string::npos) {
        return Fail(error, where, "\"name\" must be a text without '/'");
    }
    part.name = name->get<std::string>();
    // Names must be unique within a pet, since both "parent" and the animation paths find a part
    // by its name.
    for (const PartRecipe& other : earlier) {
        if (other.name == part.name) return Fail(error, where, fmt::format("a second part is named \"{}\"", part.name));
    }
    // A missing or empty "parent" skips this block and keeps -1, which puts the part directly
    // under the model.
    if (const auto parent = j.find("parent"); parent != j.end() && !(parent->is_string() && parent->get_ref<const std::string&>().empty())) {
        if (!parent->is_string()) return Fail(error, where, "\"parent\" must be the name of an earlier part");
        // Only parts listed before this one are searched, so a part can be neither its own parent
        // nor part of a cycle, and RegisterPet finds the parent already made.
        for (size_t i = 0; i < earlier.size() && part.parent < 0; ++i) {
            if (earlier[i].name == parent->get_ref<const std::string&>()) part.parent = static_cast<int>(i);
        }
        if (part.parent < 0) return Fail(error, where, fmt::format("no earlier part is named \"{}\"", parent->get<std::string>()));
    }
    // A part without "pivot" keeps the zero vector and sits at its parent's origin.
    if (const auto pivot = j.find("pivot"); pivot != j.end() && !ReadVector(*pivot, part.pivot)) {
        return Fail(error, where, "\"pivot\" must be [x, y, z]");
    }
    const auto boxes = j.find("boxes");
    if (boxes == j.end() || !boxes->is_array() || boxes->empty()) return Fail(error, where, "\"boxes\" must be a list of boxes");
    // One box mesh serves as the pattern for the whole run. Each box clones it before colouring,
    // so a tint never reaches the pattern or another box.
    static const std::shared_ptr<Platform::Mesh> s_unit = Platform::Primitives::CreateBox();
    // Owns the coloured clones while `instances` points at them with raw pointers; it has to live
    // until CombineMeshes has run.
    std::vector<std::shared_ptr<Platform::Mesh>> tinted;
    std::vector<Platform::CombineInstance> instances;
    for (size_t b = 0; b < boxes->size(); ++b) {
        const Json& box = (*boxes)[b];
        const std::string at = fmt::format("{}.boxes[{}]", where, b);
        if (!box.is_array() || box.size() != 7 || !box[6].is_string()) {
            return Fail(error, at, "a box must be [width, height, depth, x, y, z, colour]");
        }
        float v[6];
        for (int k = 0; k < 6; ++k) {
            if (!box[k].is_number()) return Fail(error, at, "a box's size and centre must be numbers");
            v[k] = box[k].get<float>();
        }
        if (!(v[0] > 0.f && v[1] > 0.f && v[2] > 0.f)) return Fail(error, at, "a box must have a size above 0");
        const auto color = colors.find(box[6].get<std::string>());
        if (color == colors.end()) return Fail(error, at, fmt::format("there is no colour \"{}\"", box[6].get<std::string>()));
        auto mesh = s_unit->Clone();
        mesh->SetColor(color->second);
        // Translation is multiplied in first and scale second, so a point is scaled and then
        // moved. With the box [2, 1, 1, 0, 3, 0, ...] the point (0.5, 0.5, 0.5) becomes (1, 0.5,
        // 0.5) and ends at (1, 3.5, 0.5). Swapping the two calls would scale the centre as well.
        Platform::Matrix4 m = glm::translate(Platform::Matrix4(1.f), Vector3(v[3], v[4], v[5]));
        m = glm::scale(m, Vector3(v[0], v[1], v[2]));
        instances.push_back({mesh.get(), m});
        tinted.push_back(std::move(mesh));
    }
    // The colours now sit in the mesh, so a part needs one renderer only and all parts can use the
    // same material.
    part.mesh = std::make_shared<Platform::Mesh>();
    part.mesh->SetName(part.name);
    part.mesh->CombineMeshes(instances);
    return true;
}

// Reads the palette before the parts, because ReadPart resolves each box's colour name against it.
// On failure `pet` may be half filled; Read then drops it.
bool ReadPet(const Json& j, const std::string& where, PetRecipe& pet, std::string* error) {
    if (!j.is_object()) return Fail(error, where, "a pet must be an object");
    const auto name = j.find("name");
    if (name == j.end() || !name->is_string() || name->get_ref<const std::string&>().empty()) {
        return Fail(error, where, "\"name\" (the text id of the pet's name) is missing");
    }
    pet.name = name->get<std::string>();
    std::map<std::string, Color> colors;
    const auto palette = j.find("colors");
    if (palette == j.end() || !palette->is_object()) return Fail(error, where, "\"colors\" must name the pet's colours");
    for (auto it = palette->begin(); it != palette->end(); ++it) {
        Color c;
        if (!ReadHexColor(it.value(), c)) return Fail(error, where + ".colors." + it.key(), "a colour must be \"#rrggbb\"");
        colors[it.key()] = c;
    }
    const auto parts = j.find("parts");
    if (parts == j.end() || !parts->is_array() || parts->empty()) return Fail(error, where, "\"parts\" must be a list of parts");
    for (size_t p = 0; p < parts->size(); ++p) {
        PartRecipe part;
        // `pet.parts` holds just the parts read so far, which is what makes it the list of earlier
        // parts for this call.
        if (!ReadPart((*parts)[p], fmt::format("{}.parts[{}]", where, p), colors, pet.parts, part, error)) return false;
        pet.parts.push_back(std::move(part));
    }
    return true;
}

bool ReadSpeeches(const Json& root, std::vector<PetManager::Speech>& out, std::string* error) {
    const auto list = root.find("speeches");
    // Speeches are optional: a file without the list is valid and gives pets that say nothing.
    if (list == root.end()) return true;
    if (!list->is_array()) return Fail(error, "speeches", "must be a list");
    // The index of a match is cast to PetManager::SpeechType, so this order has to follow the
    // enum's values, and the loop bound below has to follow the length.
    static const char* const TYPES[] = {"StartPlay", "Playing", "Result", "Record"};
    for (size_t i = 0; i < list->size(); ++i) {
        const Json& s = (*list)[i];
        const std::string where = fmt::format("speeches[{}]", i);
        if (!s.is_object()) return Fail(error, where, "a speech must be an object");
        const auto type = s.find("m_speechType");
        int typeIndex = -1;
        // With a missing or non-text type the loop body never runs, and typeIndex stays at -1 for
        // the check below.
        for (int t = 0; t < 4 && type != s.end() && type->is_string(); ++t) {
            if (type->get_ref<const std::string&>() == TYPES[t]) typeIndex = t;
        }
        if (typeIndex < 0) return Fail(error, where, "\"m_speechType\" must be StartPlay, Playing, Result or Record");
        PetManager::Speech speech;
        speech.m_speechType = static_cast<PetManager::SpeechType>(typeIndex);
        const auto messages = s.find("m_messages");
        if (messages == s.end() || !messages->is_array()) return Fail(error, where, "\"m_messages\" must be a list of text ids");
        // An empty list passes; PetManager::ShowSpeech then shows no bubble for that moment.
        for (const Json& m : *messages) {
            if (!m.is_string() || m.get_ref<const std::string&>().empty()) return Fail(error, where, "a message must be a text id");
            speech.m_messages.push_back(m.get<std::string>());
        }
        out.push_back(std::move(speech));
    }
    return true;
}

// Created on the first call and shared from then on. Pet::OnCreate replaces it with a clone, so
// tints do not end up in this one.
std::shared_ptr<Platform::Material> PetMaterial() {
    static const std::shared_ptr<Platform::Material> s_material = [] {
        auto m = Platform::Material::Create("Tavrin/Lit");
        m->SetName("Pet");
        return m;
    }();
    return s_material;
}

// The build function captures the recipe and the controller by value because it runs after Read
// has returned and its local recipes are gone. The meshes are held by shared pointers, so all
// instances of a pet use the same ones.
void RegisterPet(const PetRecipe& recipe, const std::shared_ptr<const Platform::AnimatorController>& controller) {
    Platform::Templates::Register(std::string(PetCatalog::TEMPLATE_PREFIX) + recipe.name, [recipe, controller](Platform::Object& root) {
        root.AddComponent<Pet>();
        Platform::Object* model = Platform::Object::Create("Model", &root.GetTransform());
        // Runs parallel to recipe.parts, so a part's parent index can be used on it directly.
        std::vector<Platform::Object*> made;
        for (const PartRecipe& part : recipe.parts) {
            Platform::Transform* parent = part.parent < 0 ? &model->GetTransform() : &made[static_cast<size_t>(part.parent)]->GetTransform();
            Platform::Object* o = Platform::Object::Create(part.name, parent);
            o->GetTransform().SetLocalPosition(part.pivot);
            o->AddComponent<Platform::MeshFilter>(part.mesh);
            o->AddComponent<Platform::MeshRenderer>(PetMaterial());
            made.push_back(o);
        }
        // Without a controller no Animator is added, and Pet finds none and stays still.
        if (controller) model->AddComponent<Platform::Animator>(controller);
    });
}

}  // namespace

std::string PetCatalog::DefaultPath() { return Platform::AssetPath("pets/pets.json"); }

// The catalog is filled only at the very end, so each early return hands back an empty one.
PetCatalog PetCatalog::Read(const std::string& text, std::string* error) {
    PetCatalog catalog;
    std::string parseError;
    const std::optional<Json> parsed = Platform::ParseJson(text, &parseError);
    if (!parsed || !parsed->is_object()) {
        Fail(error, "file", parsed ? "not a JSON object" : "not a JSON object (" + parseError + ")");
        return catalog;
    }
    const Json& root = *parsed;
    std::vector<PetRecipe> pets;
    const auto list = root.find("pets");
    if (list == root.end() || !list->is_array()) {
        Fail(error, "pets", "must be a list of pets");
        return catalog;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        PetRecipe pet;
        if (!ReadPet((*list)[i], fmt::format("pets[{}]", i), pet, error)) return catalog;
        // The name is the key under which the template is registered, so two pets cannot share
        // one.
        for (const PetRecipe& other : pets) {
            if (other.name == pet.name) {
                Fail(error, fmt::format("pets[{}]", i), fmt::format("a second pet is named \"{}\"", pet.name));
                return catalog;
            }
        }
        pets.push_back(std::move(pet));
    }
    std::vector<PetManager::Speech> speeches;
    if (!ReadSpeeches(root, speeches, error)) return catalog;

    // Loaded once and shared by all pets. A path of the wrong type refuses the file, while a null
    // result from loading is passed on and only costs the animation.
    std::shared_ptr<const Platform::AnimatorController> controller;
    if (const auto path = root.find("controller"); path != root.end()) {
        if (!path->is_string()) {
            Fail(error, "controller", "must be the path of the pets' animator controller inside assets/");
            return catalog;
        }
        controller = Platform::LoadAnimatorController(Platform::AssetPath(path->get<std::string>()));
    }
    // No check can fail from here on. The order of `templates` matters: PetManager uses a pet's
    // position in it as the pet's id, so the first pet in the file has id 0.
    for (const PetRecipe& pet : pets) {
        RegisterPet(pet, controller);
        catalog.templates.push_back(Platform::Templates::Find(TEMPLATE_PREFIX + pet.name));
    }
    catalog.speeches = std::move(speeches);
    return catalog;
}

PetCatalog PetCatalog::Load(const std::string& path) {
    const Platform::FileRead file = Platform::ReadWholeFile(path, AssetJson::MAX_BYTES);
    if (!file.Ok()) {
        Orvix::Log::Error(fmt::format("Pet file {} could not be read ({}); there are no pets", path, file.reason));
        return {};
    }
    std::string error;
    PetCatalog catalog = Read(file.bytes, &error);
    // Failure is told by the message, not by an empty catalog, since a file with an empty "pets"
    // list is valid.
    if (!error.empty()) Orvix::Log::Error(fmt::format("Pet file {} is not usable ({}); there are no pets", path, error));
    return catalog;
}

// Replaces both lists with copies, so the catalog itself need not outlive this call.
void PetCatalog::Configure(PetManager& manager) const {
    manager.m_petTemplates = templates;
    manager.m_speeches = speeches;
}

}  // namespace Tavrin
