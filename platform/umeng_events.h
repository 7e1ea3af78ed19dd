#pragma once
// Analytics event ids that come from enumerations: the member's name is the id sent.
#include <string>
#include <string_view>

// Ad event types: the success event of a rewarded video, and two tutorial steps.
enum class _UMengEventType {
    BX001,
    BX002,
    BX003,
    BX004,
    BX005,
    BX006,
    BX007,
    BX008,
    BX009,
    BX010,
    BX011,
    BX012,
    BX013,
    BX014,
    BX015,
};

enum class _UmengEventTypeIMS { IMS001, IMS002, IMS003, IMS004, IMS005 };

// Member i names part i of the first Mecha.
enum class _UmengEventRobo {
    AMecha01,
    AMecha02,
    AMecha03,
    AMecha04,
    AMecha05,
    AMecha06,
    AMecha07,
    AArmour01,
    AArmour02,
    AArmour03,
    AArmour04,
    AArmour05,
    AArmour06,
    AArmour07,
    AWeapon01,
    AWeapon02,
    AWeapon03,
    AWeapon04,
    AWeapon05,
    AWeapon06,
    AWeapon07,
    APower01,
    APower02,
    APower03,
    APower04,
    APower05,
    APower06,
    APower07,
};

inline constexpr int kUMengEventTypeCount = 15;
inline constexpr int kUmengEventRoboCount = 28;

// The member's name ("BX007"); a value outside the enumeration gives its number as text.
std::string MemberName(_UMengEventType value);
std::string MemberName(_UmengEventTypeIMS value);
std::string MemberName(_UmengEventRobo value);
