#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vcl/controls/Events.h"

namespace vcl {

// Something with an owner, a name and a tag. An owner releases what it owns, newest first.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return owner_; }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }

  // The first owned component (creation order) whose name equals name, ignoring ASCII case.
  TComponent* FindComponent(std::string_view name) const;
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const { return components_.at(index); }

 protected:
  // Releases everything owned, newest first. Derived classes whose parts the owned
  // components still use call this from their own destructor.
  void DestroyComponents();

 private:
  TComponent* owner_;
  std::string name_;
  int tag_ = 0;
  std::vector<TComponent*> components_;
};

}  // namespace vcl
