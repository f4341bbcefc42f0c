#pragma once
// The reward dialog: a gift box falls and bounces into place, opens with a flash, and what the
// player received grows out of it with its name: game points, a block skin (a small stack of
// real blocks wearing it, turning slowly) or a pet (the pet itself, cheering). It only presents:
// the opener has granted the reward already and makes it active or saves in the dialog's close
// callback.
#include "game/progression/Rewards.h"
#include "game/screens/SkinShowcase.h"
#include "framework/ui/UILayer.h"
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace Platform {
class Button;
class Image;
class Label;
class Object;
class Transform;
}  // namespace Platform

namespace Tavrin {

class ModelView;
class Pet;

class UIReward : public Orvix::UI::UILayer {
public:
    static constexpr const char* LAYER_NAME = "Reward";
    static constexpr float GIFTBOX_OFFSET = 1000.f;
    static constexpr int GAME_POINT_ITEMS = 5;
    static void RegisterTemplate();

    UIReward();
    void Close() override;
    // The box's lid is open.
    void OnOpenBox();

    // The stage the dialog has reached, for those that wait on it.
    enum class Stage { Dropping, Opening, Revealing, Shown };
    Stage CurrentStage() const { return m_stage; }
    RewardType Type() const { return m_rewardType; }
    int32_t Value() const { return m_rewardValue; }
    const Platform::Color& BoxColor() const { return m_rewardColor; }

    Platform::Label* m_rewardNameText = nullptr;
    Platform::Transform* m_giftBoxAnchor = nullptr;
    Platform::Transform* m_giftBoxLid = nullptr;
    Platform::Image* m_giftBoxImage = nullptr;
    Platform::Image* m_flash = nullptr;
    Platform::Button* m_confirmButton = nullptr;
    // The skin's blocks (scene objects drawn by m_skinView), top first.
    Platform::Object* m_skinBodyObject = nullptr;
    SkinShowcase m_skinShowcase;
    ModelView* m_skinView = nullptr;
    Platform::Object* m_gamePointsObject = nullptr;
    // Where a pet won is shown: the pet hangs below it.
    Platform::Transform* m_rewardAnchor = nullptr;
    ModelView* m_petView = nullptr;
    // The pet shown, while the dialog lives.
    Pet* RewardPet() const;

    void OnCreate() override;
    void OnUpdate() override;

protected:
    void OnOpen() override;

private:
    void PrepareReward(RewardType type, int32_t value);
    Platform::Routine DropGiftBox();
    Platform::Routine ShowResult();

    Platform::Vector3 m_startPosition{0.f};
    Platform::Vector3 m_startScale{1.f};
    RewardType m_rewardType = RewardType::GamePoints;
    int32_t m_rewardValue = 0;
    Platform::Object* m_rewardObject = nullptr;
    Platform::Ref<Pet> m_pet;
    Platform::Color m_rewardColor{1.f};
    bool m_rotating = false;
    Stage m_stage = Stage::Dropping;
};

}  // namespace Tavrin
