#pragma once
// The sub-scene "shop": a 3D carousel of every skin or every pet in a row, ELEMENT_DISTANCE
// apart, in front of a camera that glides to the focused one. Skins stand as a small tower of
// sample blocks (owned ones in their block colour, the rest black), the equipped one spinning;
// pets stand as themselves (owned ones in colour, the rest as black silhouettes), the equipped
// one cheering. Choosing an owned element equips it and saves the profile; buying is the HUD's.
//
// The carousel is on a layer of its own, drawn only by the shop's camera, far above the board;
// while the shop is open the board's camera is off, so nothing is drawn twice.
#include <vector>

#include "framework/core/Subscene.h"
#include "game/screens/HudShop.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace Platform {
class Camera;
class Object;
class Transform;
}  // namespace Platform

namespace Tavrin {

class ShopSubscene : public Orvix::Subscene {
public:
    static constexpr float ELEMENT_DISTANCE = 7.f;
    static constexpr const char* LAYER_NAME = "Shop";

    // Camera follow rate.
    float m_speed = 10.f;

    void OnActive(const Orvix::SubsceneArgs& args) override;
    void OnInactive() override;
    void OnLateUpdate() override;

    void SetShopMode(ShopMode mode);
    ShopMode Mode() const { return m_shopMode; }
    void OnPrevElement(bool isContinuing = false);
    void OnNextElement(bool isContinuing = false);
    // Equips the element (owned ones only) and saves.
    void OnActivate(int elementId);
    void FocusToElement(int index, bool immediately = false);
    int FocusedIndex() const { return m_focusedIndex; }
    int ElementCount() const;
    bool IsOwned(int elementId) const;

    // The carousel as built, index = skin or pet id.
    const std::vector<Platform::Ref<Platform::Object>>& Elements() const { return m_elementList; }
    Platform::Transform* CameraRig() const { return m_cameraTransform; }
    const Platform::Vector3& CameraTarget() const { return m_cameraPosition; }
    Platform::Camera* ShopCamera() const { return m_camera; }

private:
    void BuildStage();
    void ResetFocusedElement();
    void ClearElements();
    void DeployObject(Platform::Object& element, int index);
    Platform::Object* InstantiateSkinBlock(int skinId);
    void UpdateSkinElement(int skin);
    void PrepareSkinList();
    void PreparePetList();
    void ActivateSkin(int skinId);
    void ActivatePet(int petId);
    Platform::Object* ElementAt(int index) const;
    void SetBoardCameraOn(bool on);

    HudShop* m_hudShop = nullptr;
    ShopMode m_shopMode = ShopMode::Pet;
    int m_focusedIndex = -1;
    Platform::Ref<Platform::Object> m_focusedElement;
    std::vector<Platform::Ref<Platform::Object>> m_elementList;
    Platform::Transform* m_anchor = nullptr;
    Platform::Transform* m_cameraTransform = nullptr;
    Platform::Camera* m_camera = nullptr;
    Platform::Vector3 m_cameraPosition{0.f};
    Platform::Ref<Platform::Camera> m_boardCamera;
};

}  // namespace Tavrin
