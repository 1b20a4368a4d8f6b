// The roots of the component tree: objects, owned components and the click event.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TObject {
  public:
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// Owns the components created with it as owner; they die with it, last created first.
class TComponent : public TObject {
  public:
    explicit TComponent(TComponent* owner) : owner_(owner) {}
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;
    ~TComponent() override {
        while (!components_.empty())
            components_.pop_back();
    }

    TComponent* Owner() const { return owner_; }
    std::string Name;

    template <typename T> T* Own(std::unique_ptr<T> component) {
        T* raw = component.get();
        components_.push_back(std::move(component));
        return raw;
    }
    const std::vector<std::unique_ptr<TComponent>>& Components() const { return components_; }
    // Destroys one of the components this one owns.
    void DestroyComponent(TComponent* component) {
        std::erase_if(components_,
                      [component](const auto& owned) { return owned.get() == component; });
    }

  private:
    TComponent* owner_;
    std::vector<std::unique_ptr<TComponent>> components_;
};
