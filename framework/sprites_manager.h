#pragma once
// The pictures of the first 28 parts; every Mecha shows the same 28 again.
#include <functional>
#include <map>
#include <string>

#include "framework/base.h"

// What a part's row says about its picture.
struct PartPicture {
    std::string Name;
    std::string Sprite;  // game path ("Sprites/PartIcons/mecha_1")
};

class SpritesManager : public BASE<SpritesManager> {
  public:
    static constexpr int kPictures = 28;

    // Part number -> sprite game path.
    std::map<int, std::string> _picture_dic;

    // Loads the pictures of parts 0..27 from their rows; a part whose picture is not packaged
    // gets part 0's, with a warning.
    void Init(const std::function<PartPicture(int id)>& part);
    // The picture of part `Id` modulo 28; empty before Init.
    const std::string& GetSprite(int Id) const;
};
