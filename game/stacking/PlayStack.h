#pragma once
// The play board: the tower of one round and the round's state machine. A block slides above the
// tower, a tap drops it, the overhang is cut off as a falling piece, perfect drops build a combo
// and from the eighth in a row widen the block; a full fever gauge raises fifty bonus floors and
// a granted continue stacks a few wider ones after a miss. The play sub-scene follows the round
// through onUpdateScore, onDropBlock and onGameOver.
//
// Blocks hang under the block anchor and pieces under the piece anchor; both sit at the world
// origin without rotation or scale, because some placements (the pet anchor, the fly-in of fever
// blocks) use block positions as world positions.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/stacking/Entity.h"
#include "game/stacking/Stack.h"
#include "game/stacking/StackCallback.h"
#include "game/stacking/StackData.h"
#include "platform/tween/TweenHandle.h"
#include "platform/core/Routine.h"

namespace Platform {
class AudioClip;
class Material;
class ParticleSystem;
class TextMesh;
class Texture;
}  // namespace Platform

namespace Tavrin {

class Block;
class CameraController;
class Item;
class Piece;

class PlayStack : public Stack {
public:
    static constexpr int MAX_VISIBLE_BLOCK = 80;
    static constexpr int COMBO_TO_BLOCK_SCALEUP = 8;
    static constexpr float DELAY_TIME = 0.05f;
    static constexpr int FEVER_BLOCK_COUNT = 50;

    static inline const std::string STATE_START = "STATE_START";
    static inline const std::string STATE_BRING_NEW_BLOCK = "STATE_BRING_NEW_BLOCK";
    static inline const std::string STATE_DROP = "STATE_DROP";
    static inline const std::string STATE_PERFECT = "STATE_PERFECT";
    static inline const std::string STATE_TRIM = "STATE_TRIM";
    static inline const std::string STATE_GAME_OVER = "STATE_GAME_OVER";
    static inline const std::string STATE_CONTINUE = "STATE_CONTINUE";
    static inline const std::string STATE_FEVER = "STATE_FEVER";
    // Declared, never registered.
    static inline const std::string STATE_END = "STATE_END";
    static inline const std::string STATE_RESULT = "STATE_RESULT";
    static inline const std::string STATE_WAIT = "STATE_WAIT";

    using OnUpdateScoreCallback = StackCallback<int, int>;
    using OnDropBlockCallback = StackCallback<bool>;
    using OnGameOverCallback = StackCallback<>;

    PlayStack();
    ~PlayStack() override;

    // Set on the scene object.
    Platform::Ref<CameraController> m_cameraController;
    const Platform::Template* m_leftBlockTemplate = nullptr;
    std::vector<const Platform::Template*> m_perfectFxTemplates;
    const Platform::Template* m_gamePointTemplate = nullptr;
    Platform::Ref<Platform::Object> m_pieceAnchor;
    Platform::Ref<Platform::Object> m_petAnchor;
    Platform::Ref<Platform::ParticleSystem> m_readyToFeverParticle;
    std::shared_ptr<Platform::Material> m_refMaterial;
    float m_comboSfxVolume = 1.f;
    std::vector<std::shared_ptr<Platform::AudioClip>> m_comboSfxClips;
    Platform::Ref<Platform::Object> m_highScoreAnchor;
    Platform::Ref<Platform::TextMesh> m_highScoreText;
    Platform::Ref<Platform::Object> m_latestScoreAnchor;
    Platform::Ref<Platform::TextMesh> m_latestScoreText;

    // Desktop auto-play without holding a key, and its tolerance factor.
    bool m_isTestMode = false;
    float m_cheatRandomisation = 1.f;

    OnUpdateScoreCallback onUpdateScore;
    OnDropBlockCallback onDropBlock;
    OnGameOverCallback onGameOver;

    // Called by the play sub-scene and the main scene.
    void StartGame();
    void Reset();
    void ContinueGame();
    void GameEnd();
    // Writes the round's record as "<fileName>.dat" in the data directory, atomically, when it
    // holds more than the minimum floors. False when nothing was written.
    bool Save(const std::string& fileName);
    void ResetSpeed() { m_speedIncrease = 0; }

    Block* InstantiateBlock(const Platform::Vector3& scale);
    void ClearBlocks() override;
    void UpdateScore();
    void OnUpdateSkin();

    // The round's figures.
    bool EnableTouch() const { return m_enableTouch; }
    int CurrentFloor() const { return m_currentFloor; }
    int CurrentPoints() const { return m_currentPoints; }
    int PerfectCount() const { return m_perfectCount; }
    int ComboCount() const { return m_comboCount; }
    int ScaleUpCount() const { return m_scaleUpCount; }
    bool IsFromX() const { return m_isFromX; }
    float BlockYOffset() const { return m_blockYOffset; }
    bool IsGameRunning() const { return m_isGameRunning; }
    int SpeedIncrease() const { return m_speedIncrease; }

    Block* CurrentBlock() const;
    Entity* BaseBlock() const { return m_baseBlock.Get(); }
    const std::vector<StackData>& StackDataList() const { return m_stackDataList; }
    const std::vector<Platform::Ref<Piece>>& Pieces() const { return m_pieceList; }
    size_t ItemCount() const { return m_itemObjects.size(); }
    // The game points on the board, in placement order.
    void GetItems(std::vector<Item*>& out) const;
    const Platform::Vector3& DefaultBlockScale() const { return m_defaultBlockScale; }

    // Drop and trim.
    void DropBlock();
    void OnEnterPerfect();
    void OnEnterTrim();
    void TrimBlock();
    Piece* InstantiatePiece(Entity& srcBody);
    void PlayPerfectFx(Entity& block, int layer);
    void ScaleUp(Entity& block);
    Platform::Vector3 Alignment(const Platform::Vector3& position, const Platform::Vector3& blockScale) const;
    Platform::Vector3 Alignment(const Entity& block, const Platform::Vector3& blockScale) const;

    // Fever, continue and game points.
    std::vector<Block*>& AddBonusBlocks(int count);
    void OnEnterContinue();
    void OnEnterFever();
    void GenerateGamePoint(int floor, bool withAnimation = true);
    void OnCollectGamePoint(Item& item);
    void ClearItems();
    void InitScoreGuide();
    void ActivateScoreGuide();
    void JumpTo(float duration);
    void OnBlockTurn(float duration);
    float ScalingPet(bool withAnimation = true);
    void UpdatePetLookAt();

    // The speed rule; steps the floor-driven counter.
    float UpdateBlockSpeed();
    void BringNewBlock();

    void OnCreate() override;
    bool Initialize() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    Platform::Routine ContinueImpl();
    Platform::Routine FeverImpl(int blockCount);
    void HandleTouch();
    void UpdateAfterLanding(double elapsed);
    Platform::Transform* PetAnchor() const;
    void ShowReadyToFever(bool show);
    void SetMarkerText(Platform::TextMesh* text, const char* labelId, int score);

    std::shared_ptr<Platform::Texture> m_skinTexture;
    Platform::Ref<Entity> m_baseBlock;
    Platform::Vector3 m_defaultBlockScale{1.f};
    Platform::Vector3 m_petAnchorStartPosition{0.f};
    bool m_isGameRunning = false;
    std::vector<Platform::Ref<Piece>> m_pieceList;
    std::vector<StackData> m_stackDataList;
    Platform::Ref<Block> m_curBlock;
    int m_speedIncrease = 0;
    Platform::TweenHandle m_jumpSequence;
    // The pet anchor's own scale change (its drop in at a reset, then one per landing). A new one
    // first completes the last, so each starts from the scale the last one meant: restarted
    // from wherever it had got to, an InBack ease steps away from its target every time and
    // quick drops drove the scale off without bound.
    Platform::TweenHandle m_petScaleTween;
    // Game points keyed by the item object's instance id, in placement order.
    std::vector<std::pair<uint32_t, Platform::Ref<Item>>> m_itemObjects;
    bool m_isActivatedScoreGuide = false;

    bool m_enableTouch = false;
    int m_currentFloor = 0;
    int m_currentPoints = 0;
    int m_perfectCount = 0;
    int m_comboCount = 0;
    int m_scaleUpCount = 0;
    bool m_isFromX = false;
    float m_blockYOffset = 0.5f;

    std::vector<Block*> m_bonusBlocks;
    int m_skinListener = -1;
    std::string m_markerScratch;
};

}  // namespace Tavrin
