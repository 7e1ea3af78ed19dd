#pragma once
// Development buttons for the Mecha view: show every part of the current Mecha complete, or
// put each part back to the build state its table row starts from.
#include "engine/scene.h"

class ViewModel : public engine::Component {
  public:
    // Every one of the 28 part materials fully built.
    void ShowModel();
    // Vibrates and toasts through the native tools, then applies the current Mecha's table
    // build states (`Set` with its first part id).
    void ShowLine();
    // Material i (0-27) gets the DeMax of part `intital` + i as its build state.
    void Set(int intital);
};
