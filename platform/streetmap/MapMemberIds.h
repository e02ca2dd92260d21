#pragma once
// The numeric member ids by which the location code knows the street-map
// control, and the member of cStreetMap each stands for. Kept in one table
// so the two views of the control cannot drift apart.
#include <string_view>

namespace streetmap {

enum class eMemberKind { Call, Read, Write, ReadWrite, Event };

struct MapMember {
    int Id;
    eMemberKind Kind;
    std::string_view Name;
};

inline constexpr MapMember kMapMembers[] = {
    {11, eMemberKind::Call, "FindClosestAddress"},
    {18, eMemberKind::Read, "ExtentMinX"},
    {19, eMemberKind::Read, "ExtentMaxX"},
    {20, eMemberKind::Read, "ExtentMinY"},
    {21, eMemberKind::Read, "ExtentMaxY"},
    {22, eMemberKind::Read, "PointerX"},
    {23, eMemberKind::Read, "PointerY"},
    {25, eMemberKind::Read, "FoundAddress"},
    {26, eMemberKind::Write, "CursorHandle"},
    {34, eMemberKind::Read, "ZoomLevel"},
    {35, eMemberKind::Read, "ViewWidthMiles"},
    {40, eMemberKind::ReadWrite, "PointerMode"},
    {43, eMemberKind::Write, "RedrawEnabled"},
    {74, eMemberKind::Call, "Distance"},
    {90, eMemberKind::Call, "CenterOn"},
    {91, eMemberKind::Call, "Refresh"},
    {93, eMemberKind::Call, "FormatCoordinate"},
    {95, eMemberKind::Call, "PlaceSymbol"},
    {96, eMemberKind::Call, "SetSymbolPicture"},
    {97, eMemberKind::Call, "SetSymbolBitmap"},
    {100, eMemberKind::Call, "RemoveAllSymbols"},
    {101, eMemberKind::Call, "RemoveSymbol"},
    {102, eMemberKind::Call, "RemoveSymbolBlock"},
    {124, eMemberKind::Call, "EndInteraction"},
    {127, eMemberKind::Call, "ShowSymbol"},
    {137, eMemberKind::Call, "Redraw"},
    {390, eMemberKind::Call, "SetSymbolVisible"},
    {699, eMemberKind::Call, "ZoomIn"},
};

// Events have their own numbering.
inline constexpr MapMember kMapEvents[] = {
    {18, eMemberKind::Event, "ZoomChanged"},
    {21, eMemberKind::Event, "PointerMoved"},
    {22, eMemberKind::Event, "PointerPressed"},
};

constexpr std::string_view MapMemberName(int id)
{
    for (const MapMember& m : kMapMembers)
        if (m.Id == id) return m.Name;
    return {};
}

constexpr std::string_view MapEventName(int id)
{
    for (const MapMember& m : kMapEvents)
        if (m.Id == id) return m.Name;
    return {};
}

} // namespace streetmap
