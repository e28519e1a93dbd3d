#pragma once
#include <memory>

namespace eng {

class Object;

// Shared between an object and every handle to it; the object clears it when it dies,
// so a handle to a destroyed object reads as none instead of dangling.
struct LifeCell {
  Object* object = nullptr;
};

// Base of nodes and components: anything a handle can point at.
class Object {
 public:
  Object() : cell_(std::make_shared<LifeCell>(LifeCell{this})) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { cell_->object = nullptr; }

  const std::shared_ptr<LifeCell>& Cell() const { return cell_; }
  // Marked when queued for destruction: still alive until the end of the frame.
  bool IsDestroying() const { return destroying_; }

 protected:
  friend class Scene;
  bool destroying_ = false;

 private:
  std::shared_ptr<LifeCell> cell_;
};

// Weak handle: Get() is nullptr once the object is gone.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : cell_(object ? object->Cell() : nullptr) {}  // NOLINT: implicit by design
  template <class U>
  Ref(const Ref<U>& other) : cell_(other.RawCell()) {
    static_assert(std::is_base_of_v<T, U>, "Ref conversion goes from derived to base");
  }

  T* Get() const { return cell_ && cell_->object ? static_cast<T*>(cell_->object) : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  void Reset() { cell_.reset(); }
  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }
  const std::shared_ptr<LifeCell>& RawCell() const { return cell_; }

 private:
  std::shared_ptr<LifeCell> cell_;
};

}  // namespace eng
