#pragma once
// Which Mecha and which upgrade panel are on show; their sum plus the slot (1-7) is a part's id
// in the local parts configuration.
struct GlobalData {
    static inline int current_robot = 1000;  // 1000 x the Mecha on show
    static inline int current_panel = 100;   // 100 x (system + 1)
};
