#pragma once
// Owns the floating labels of one kind D: makes them from a template under an anchor, reuses
// released ones (oldest first), and at the end of every frame takes back those that ended. A
// warm driver allocates nothing: its lists keep their capacity. Labels are held weakly, so one
// destroyed with its anchor simply drops out of the lists.
//
//   class DamageDriver : public FloatingDriver<DamageDriver, FloatingDigit> {};
#include <algorithm>
#include <string>
#include <vector>

#include "framework/core/SingletonBehaviour.h"
#include "framework/ui/Floating.h"
#include "framework/ui/FloatingManager.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Templates.h"

namespace Orvix::UI {

template <class TDriver, class D>
class FloatingDriver : public Generic::SingletonBehaviour<TDriver> {
public:
    std::string m_templatePathName;
    const Platform::Template* m_builtInTemplate = nullptr;  // preferred over the path when set
    Platform::Transform* m_anchor = nullptr;
    int32_t m_startDepth = 0;

    // A label in use, or null when there is no template to make one from.
    virtual D* Activate() {
        D* label = nullptr;
        if (m_poolList.empty()) {
            const Platform::Template* recipe = Template();
            if (!recipe) return nullptr;
            Platform::Object* made = Platform::Instantiate(*recipe, m_anchor);
            label = made ? made->GetComponent<D>() : nullptr;
            if (!label) {
                if (made) Platform::Object::Destroy(made);
                return nullptr;
            }
        } else {
            label = m_poolList.front().Get();
            m_poolList.erase(m_poolList.begin());
            if (!label) return Activate();  // destroyed while pooled: try the next one
            label->GetObject().SetActive(true);
        }
        label->GetObject().SetActive(m_enable);
        m_activeList.emplace_back(label);
        return label;
    }

    virtual void Release(D* label) {
        label->GetObject().SetActive(false);
        const auto it = std::find(m_activeList.begin(), m_activeList.end(), Platform::Ref<D>(label));
        if (it != m_activeList.end()) m_activeList.erase(it);
        m_poolList.emplace_back(label);
    }

    void ReleaseAll() {
        for (const Platform::Ref<D>& ref : m_activeList) {
            if (D* label = ref.Get()) {
                label->ResetStatus();
                label->GetObject().SetActive(false);
                m_poolList.push_back(ref);
            }
        }
        m_activeList.clear();
    }

    void DestroyAll() {
        for (const Platform::Ref<D>& ref : m_activeList) {
            if (D* label = ref.Get()) Platform::Object::Destroy(&label->GetObject());
        }
        for (const Platform::Ref<D>& ref : m_poolList) {
            if (D* label = ref.Get()) Platform::Object::Destroy(&label->GetObject());
        }
        m_activeList.clear();
        m_poolList.clear();
    }

    void Enable(bool isEnable) {
        m_enable = isEnable;
        for (const Platform::Ref<D>& ref : m_activeList) {
            if (D* label = ref.Get()) label->GetObject().SetActive(isEnable);
        }
    }
    bool IsEnabled() const { return m_enable; }

    static Platform::Vector3 WorldToScreenPosition(const Platform::Vector3& worldPosition) {
        return FloatingManager::WorldToScreenPosition(worldPosition);
    }

    size_t ActiveCount() const { return m_activeList.size(); }
    size_t PooledCount() const { return m_poolList.size(); }
    D* ActiveLabel(size_t i) const { return m_activeList[i].Get(); }

    // Orders the labels by height and takes back those that ended.
    void Collect() {
        for (auto it = m_activeList.begin(); it != m_activeList.end();) {
            if (it->Get()) ++it;
            else it = m_activeList.erase(it);
        }
        std::sort(m_activeList.begin(), m_activeList.end(), [](const Platform::Ref<D>& a, const Platform::Ref<D>& b) {
            return a.Get()->GetOrderValue() > b.Get()->GetOrderValue();
        });
        int32_t depth = 0;
        for (const Platform::Ref<D>& ref : m_activeList) {
            D* label = ref.Get();
            depth = label->UpdateDepth(depth);
            if (!label->IsValid()) m_checkList.push_back(label);
        }
        for (D* label : m_checkList) Release(label);
        m_checkList.clear();
    }

    void OnEnable() override {
        Generic::SingletonBehaviour<TDriver>::OnEnable();
        this->StartRoutine(CollectAtEndOfFrames());
    }

    void OnDestroy() override {
        Generic::SingletonBehaviour<TDriver>::OnDestroy();
        m_template = nullptr;
    }

protected:
    FloatingDriver() {
        m_activeList.reserve(32);
        m_poolList.reserve(32);
        m_checkList.reserve(32);
    }
    void OnInitialize() override { m_depth = m_startDepth; }

    int32_t m_depth = 0;

private:
    const Platform::Template* Template() {
        if (m_builtInTemplate) return m_builtInTemplate;
        if (!m_template && !m_templatePathName.empty()) m_template = Platform::Templates::Find(m_templatePathName);
        return m_template;
    }

    // At the end of the frame rather than in a late update: labels end in their own late
    // update, which may run after the driver's.
    Platform::Routine CollectAtEndOfFrames() {
        for (;;) {
            co_await Platform::EndOfFrame();
            Collect();
        }
    }

    const Platform::Template* m_template = nullptr;
    std::vector<Platform::Ref<D>> m_poolList;  // oldest first
    std::vector<Platform::Ref<D>> m_activeList;
    std::vector<D*> m_checkList;
    bool m_enable = true;
};

}  // namespace Orvix::UI
