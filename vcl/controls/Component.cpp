/*
 * Ties components into an ownership tree: the constructor registers with the owner, the destructor
 * deletes what is owned and then unregisters.
 */
#include "vcl/controls/Component.h"

#include <algorithm>

namespace vcl {

namespace {

bool SameTextAscii(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

TComponent::TComponent(TComponent* owner) : owner_(owner) {
  // If the owner goes first it calls delete on this pointer, so such a component must come from
  // new.
  if (owner_) owner_->components_.push_back(this);
}

TComponent::~TComponent() {
  DestroyComponents();
  if (owner_) std::erase(owner_->components_, this);
}

void TComponent::DestroyComponents() {
  // Each owned component unlinks itself from components_ as it goes.
  while (!components_.empty()) {
    TComponent* newest = components_.back();
    delete newest;
  }
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  // Unnamed components hold an empty name, which an empty search would otherwise match.
  if (name.empty()) return nullptr;
  for (TComponent* c : components_) {
    if (SameTextAscii(c->name_, name)) return c;
  }
  return nullptr;
}

}  // namespace vcl
