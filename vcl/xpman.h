// The component whose presence stands for the application manifest (common controls 6.0).
#pragma once

#include "classes.h"

class TXPManifest : public TComponent {
  public:
    explicit TXPManifest(TComponent* owner) : TComponent(owner) {}
};
