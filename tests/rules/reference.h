// SPDX-FileCopyrightText: 2026 Tervane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The game's tables as the rules tests expect them, written out on their own so that a
// slip in the game's tables shows as a difference. Texts are UTF-8 and exact: double
// blanks, trailing blanks and the case of every letter count.

#include "tables.h"

namespace reference {

// Rows are aggregates filled by position, and three of the four fields are const char pointers.
// Swapping two of those fields, or two texts in a row, would therefore still compile and only show
// up as failing comparisons. Plain pointers to string literals also let kStates be constexpr.
struct RefState
{
    // The key of the row, not its index. The table has no row for 12 or 27, so state 13 sits at
    // index 11 and state 29 at index 26. For this reason refRow in tst_game.cpp searches for the
    // number, and aborts the test run through qFatal when it finds none.
    int state;
    // File name alone, blanks and case included. suonaLine puts the application directory and
    // "/Tervana/" in front, so "Romania.wav" is expected in the log as
    // "/opt/tervane/Tervana/Romania.wav".
    const char *soundFile;
    // Whole text of the box a press opens, after the sound has been started and with style 0 and
    // no title. It can't be built from the caption: the article changes from row to row, and state
    // 7 has "Tchèque " here but "tchèque " in its caption.
    const char *prompt;
    // Text expected in lblreg once the prompt's box has closed. Until then the label is empty,
    // because the press clears it first.
    const char *caption;
};

// One clickable rectangle. A state may have several, so the state number doesn't identify a row;
// place and name do.
struct RefArea
{
    // Rank from the front: where rectangles overlap, the lower number takes the click. The numbers
    // ascend but have gaps (4 is followed by 6), so they can't serve as array indexes.
    int place;
    // The key by which kStateAreas and kStrips refer to this area, so a renaming has to be made in
    // all three tables. Names contain no blank, which lets kStateAreas use one as its separator;
    // an index such as "(0)" is part of the name.
    const char *name;
    // Matches RefState::state. No row uses 0, the value reg has before the first press.
    int state;
    // Left, top, width, height, with the right and bottom edges exclusive. Label50(0) starts at
    // 3480 and is 495 wide, so it ends at 3975 and shares just 15 twips with Label90, which starts
    // at 3960.
    tervane::TwipRect rect;
    // Kept per area because areas of one state may differ in their blanks: Label64 has two before
    // "est", Label37 two after it, and Label31 ends in a blank that Label32 lacks.
    const char *wrongText;
};

// The names of a state's areas, front to back, separated by one blank.
struct RefStateAreas
{
    // Repeats the grouping already given by RefArea::state, so moving an area to another state
    // means changing both tables.
    int state;
    // The order follows RefArea::place, not the label numbers: state 14 reads "Label29 Label28"
    // because their places are 47 and 74.
    const char *names;
};

// Describes one overlapping pair. A third area may cover the same spot, so the pair alone doesn't
// decide who gets the click; that is why the owner is stored separately.
struct RefStrip
{
    // Of the pair, the area with the lower place.
    const char *front;
    // Belongs to a different state than front. Overlaps within one state, such as Label90 with
    // Label89, have no row.
    const char *behind;
    // Intersection of the two rectangles. Label89 spans x 4080 to 4455 from y 5520 down, and
    // Label53 ends at x 4455 and y 5535, which gives {4080, 5520, 375, 15}. It has to be worked
    // out again when either rectangle changes.
    tervane::TwipRect strip;
    // May be neither of the pair: Label13 and Label8 meet where Label14 lies over both, so Label14
    // takes the click. With a split, it owns only the part left of splitX.
    const char *owner;
    // An absolute x in twips, not an offset into the strip. For Label89 over Label53 it is 4335,
    // the right edge of Label90 (3960 + 375): Label90 takes x 4080 up to 4335, and Label89 the
    // rest up to 4455.
    int splitX;                 // 0: owner takes the whole strip
    // Null exactly when splitX is 0, so splitX must be tested before this is read as a string.
    const char *ownerFromSplit; // takes the strip from x = splitX on
};

// The 27 rows of the state table, in ascending order of state number.
inline constexpr RefState kStates[] = {
    {1, "Romania.wav", "Click sur la Roumanie", "Roumanie"},
    {2, "Bulgaria.wav", "Click sur la Bulgarie", "Bulgarie"},
    {3, "Grecia.wav", "Click sur la Grèce", "Grèce"},
    {4, "Polonia.wav", "Click sur la Pologne", "Pologne"},
    {5, "Ungheria.wav", "Click sur la Hongrie", "Hongrie"},
    {6, "Austria.wav", "Click sur l'Autriche", "Autriche"},
    {7, "Repubblica Ceca.wav", "Click sur la République Tchèque ", "République tchèque "},
    {8, "Francia.wav", "Click sur la France", "France"},
    {9, "Germania.wav", "Click sur l'Allemagne", "Allemagne"},
    {10, "Portogallo.wav", "Click sur le Portugal", "Portugal"},
    {11, "Svezia.wav", "Click sur la Suède", "Suède"},
    {13, "Italia.wav", "Click sur l'Italie", "Italie"},
    {14, "Lituania.wav", "Click sur la Lituanie", "Lituanie"},
    {15, "Finlandeia.wav", "Click sur la Finlande", "Finlande"},
    {16, "Estonia.wav", "Click sur l'Estonie", "Estonie"},
    {17, "Regno Unito.wav", "Click sur le Royaume-Uni", "Royaume-Uni"},
    {18, "Spagna.wav", "Click sur l'Espagne", "Espagne"},
    {19, "Paesi bassi.wav", "Click sur les Pays-Bas", "Pays-Bas"},
    {20, "Irlanda.wav", "Click sur l'Irlande", "Irlande"},
    {21, "Slovacchia.wav", "Click sur la Slovaquie", "Slovaquie"},
    {22, "Danimarca.wav", "Click sur la Danemark", "Danemark"},
    {23, "Belgio.wav", "Click sur la Belgique", "Belgique"},
    {24, "Lussemburgo.wav", "Click sur le Luxembourg", "Luxembourg"},
    {25, "Malta.wav", "Click sur Malte", "Malte"},
    {26, "Cipro.wav", "Click sur Chypre", "Chypre"},
    {28, "Lettonia.wav", "Click sur la Lettonie", "Lettonie"},
    {29, "Slovenia.wav", "Click sur la Slovénie", "Slovénie"},
};

// The 70 hit areas, front to back: place, name, state, rectangle in twips, wrong text.
inline constexpr RefArea kAreas[] = {
    {1, "Label90", 29, {3960, 5520, 375, 255}, "Celle-ci est la Slovénie"},
    {2, "Label89", 29, {4080, 5520, 375, 135}, "Celle-ci est la Slovénie"},
    {3, "Label88", 28, {5280, 3000, 495, 375}, "Celle-ci est la Lettonie"},
    {4, "Label87", 28, {5040, 3000, 495, 375}, "Celle-ci est la Lettonie"},
    {6, "Label83", 26, {7200, 7680, 375, 375}, "Celui-ci est Chypre"},
    {7, "Label82", 25, {3840, 7800, 375, 255}, "Celle-ci est Malte"},
    {8, "Label81", 21, {4680, 4920, 375, 255}, "Celle-ci est la Slovaquie"},
    {12, "Label76", 22, {3360, 3000, 495, 735}, "Celle-ci est la Danemark"},
    {13, "Label75", 8, {2760, 4920, 255, 255}, "Celle-ci est la France"},
    {14, "Label73", 8, {3000, 6240, 255, 255}, "Celle-ci est la France"},
    {15, "Label72", 9, {3840, 3840, 375, 615}, "Celle-ci est l'Allemagne"},
    {16, "Label71", 23, {2640, 4320, 375, 255}, "Celle-ci est la Belgique"},
    {17, "Label70", 8, {1680, 5640, 615, 375}, "Celle-ci est la France"},
    {19, "Label68", 8, {2400, 5040, 495, 975}, "Celle-ci est la France"},
    {21, "Label66", 8, {2160, 4440, 495, 735}, "Celle-ci est la France"},
    {22, "Label65", 20, {1200, 2880, 375, 255}, "Celle-ci est l'Irlande"},
    {23, "Label64", 17, {1560, 3840, 855, 495}, "Celui-ci  est le Royaume-Uni"},
    {24, "Label63", 11, {3960, 2640, 255, 735}, "Celle-ci est la Suède"},
    {25, "Label62", 11, {4080, 2760, 615, 615}, "Celle-ci est la Suède"},
    {26, "Label61", 11, {4320, 1320, 495, 1575}, "Celle-ci est la Suède"},
    {27, "Label60", 15, {5280, 480, 255, 15}, "Celle-ci est la Finlande"},
    {28, "Label59", 15, {5280, 840, 375, 1335}, "Celle-ci est la Finlande"},
    {33, "Label54", 24, {2880, 4560, 255, 255}, "Celui-ci est le Luxembourg"},
    {36, "Label41", 20, {720, 3360, 855, 615}, "Celle-ci est l'Irlande"},
    {37, "Label40", 19, {2880, 3840, 255, 375}, "Ceux-ci sont les Pays-Bas"},
    {38, "Label39", 18, {480, 6360, 735, 855}, "Celle-ci est l'Espagne"},
    {39, "Label38", 18, {360, 6600, 615, 495}, "Celle-ci est l'Espagne"},
    {40, "Label37", 17, {1800, 3120, 735, 855}, "Celui-ci est  le Royaume-Uni"},
    {41, "Label36", 17, {1680, 2160, 975, 1455}, "Celui-ci est  le Royaume-Uni"},
    {42, "Label34", 16, {5280, 2760, 495, 135}, "Celle-ci est l'Estonie"},
    {43, "Label33", 16, {5280, 2640, 495, 255}, "Celle-ci est l'Estonie"},
    {44, "Label32", 15, {5040, 1800, 615, 735}, "Celle-ci est la Finlande"},
    {45, "Label31", 15, {5520, 1680, 375, 495}, "Celle-ci est la Finlande "},
    {46, "Label30", 15, {5160, 600, 255, 375}, "Celle-ci est la Finlande"},
    {47, "Label29", 14, {5040, 3360, 615, 255}, "Celle-ci est la Lituanie"},
    {48, "Label27", 13, {2880, 6600, 495, 615}, "Celle-ci est l'Italie"},
    {49, "Label26", 13, {4200, 6840, 495, 615}, "Celle-ci est l'Italie"},
    {52, "Label23", 11, {4560, 720, 495, 855}, "Celle-ci est la Suède"},
    {53, "Label22", 11, {4080, 2160, 495, 1215}, "Celle-ci est la Suède"},
    {54, "Label21", 10, {0, 5880, 495, 495}, "Ceci est le Portugal"},
    {55, "Label20", 10, {0, 6480, 375, 375}, "Ceci est le Portugal"},
    {56, "Label19", 9, {3240, 3960, 615, 1215}, "Celle-ci est l'Allemagne"},
    {57, "Label18", 9, {3240, 3720, 855, 615}, "Celle-ci est l'Allemagne"},
    {58, "Label17", 8, {2040, 5760, 855, 375}, "Celle-ci est la France"},
    {59, "Label16", 8, {1080, 4440, 1575, 615}, "Celle-ci est la France"},
    {60, "Label15", 8, {1560, 5040, 1335, 615}, "Celle-ci est la France"},
    {61, "Label14", 7, {4320, 4680, 255, 255}, "Celle-ci est la République tchèque "},
    {62, "Label13", 7, {3960, 4680, 615, 255}, "Celle-ci est la République tchèque "},
    {63, "Label12", 6, {3480, 5280, 735, 135}, "Celle-ci est l'Autriche"},
    {64, "Label11", 6, {3960, 5040, 495, 135}, "Celle-ci est l'Autriche"},
    {65, "Label10", 5, {4920, 5160, 375, 255}, "Celle-ci est la Hongrie"},
    {66, "Label9", 5, {4560, 5280, 495, 375}, "Celle-ci est la Hongrie"},
    {67, "Label8", 4, {4320, 3840, 1095, 855}, "Celle-ci est la Pologne"},
    {69, "Label5", 3, {5520, 7560, 735, 495}, "Celle-ci est la Grèce"},
    {70, "Label4", 2, {5760, 6120, 495, 375}, "Celle-ci est la Bulgarie"},
    {71, "Label3", 2, {5400, 6120, 735, 495}, "Celle-ci est la Bulgarie"},
    {72, "Label2", 1, {5760, 5640, 495, 375}, "Celle-ci est la Roumanie"},
    {73, "Label1", 1, {5280, 5280, 855, 735}, "Celle-ci est la Roumanie"},
    {74, "Label28", 14, {5400, 3600, 135, 255}, "Celle-ci est la Lituanie"},
    {75, "Label6", 3, {5280, 6960, 615, 855}, "Celle-ci est la Grèce"},
    {76, "Label46", 18, {720, 5760, 855, 615}, "Celle-ci est l'Espagne"},
    {77, "Label47", 18, {600, 6120, 1455, 855}, "Celle-ci est l'Espagne"},
    {78, "Label48", 3, {5280, 6720, 735, 975}, "Celle-ci est la Grèce"},
    {79, "Label49", 3, {5160, 6960, 615, 615}, "Celle-ci est la Grèce"},
    {80, "Label50(0)", 13, {3480, 5520, 495, 255}, "Celle-ci est l'Italie"},
    {81, "Label50(1)", 13, {3720, 6360, 615, 615}, "Celle-ci est l'Italie"},
    {82, "Label50(2)", 13, {3720, 7200, 495, 495}, "Celle-ci est l'Italie"},
    {83, "Label51", 13, {3120, 5640, 615, 375}, "Celle-ci est l'Italie"},
    {84, "Label52", 13, {3480, 6000, 495, 855}, "Celle-ci est l'Italie"},
    {85, "Label53", 6, {3960, 5160, 495, 375}, "Celle-ci est l'Autriche"},
};

// The areas of each state that has any, front to back.
inline constexpr RefStateAreas kStateAreas[] = {
    {1, "Label2 Label1"},
    {2, "Label4 Label3"},
    {3, "Label5 Label6 Label48 Label49"},
    {4, "Label8"},
    {5, "Label10 Label9"},
    {6, "Label12 Label11 Label53"},
    {7, "Label14 Label13"},
    {8, "Label75 Label73 Label70 Label68 Label66 Label17 Label16 Label15"},
    {9, "Label72 Label19 Label18"},
    {10, "Label21 Label20"},
    {11, "Label63 Label62 Label61 Label23 Label22"},
    {13, "Label27 Label26 Label50(0) Label50(1) Label50(2) Label51 Label52"},
    {14, "Label29 Label28"},
    {15, "Label60 Label59 Label32 Label31 Label30"},
    {16, "Label34 Label33"},
    {17, "Label64 Label37 Label36"},
    {18, "Label39 Label38 Label46 Label47"},
    {19, "Label40"},
    {20, "Label65 Label41"},
    {21, "Label81"},
    {22, "Label76"},
    {23, "Label71"},
    {24, "Label54"},
    {25, "Label82"},
    {26, "Label83"},
    {28, "Label88 Label87"},
    {29, "Label90 Label89"},
};

// The 19 places where areas of different states overlap, with the area that takes the
// clicks there; where two areas share a strip, the split column says from which x on the
// second one takes them. Label69 lies over the Label17/Label47 strip and gives way.
inline constexpr RefStrip kStrips[] = {
    {"Label90", "Label50(0)", {3960, 5520, 15, 255}, "Label90", 0, nullptr},
    {"Label90", "Label53", {3960, 5520, 375, 15}, "Label90", 0, nullptr},
    {"Label89", "Label53", {4080, 5520, 375, 15}, "Label90", 4335, "Label89"},
    {"Label88", "Label29", {5280, 3360, 375, 15}, "Label88", 0, nullptr},
    {"Label87", "Label29", {5040, 3360, 495, 15}, "Label87", 5280, "Label88"},
    {"Label81", "Label10", {4920, 5160, 135, 15}, "Label81", 0, nullptr},
    {"Label76", "Label18", {3360, 3720, 495, 15}, "Label76", 0, nullptr},
    {"Label71", "Label66", {2640, 4440, 15, 135}, "Label71", 0, nullptr},
    {"Label71", "Label54", {2880, 4560, 135, 15}, "Label71", 0, nullptr},
    {"Label71", "Label16", {2640, 4440, 15, 135}, "Label71", 0, nullptr},
    {"Label64", "Label41", {1560, 3840, 15, 135}, "Label64", 0, nullptr},
    {"Label39", "Label21", {480, 6360, 15, 15}, "Label39", 0, nullptr},
    {"Label38", "Label20", {360, 6600, 15, 255}, "Label38", 0, nullptr},
    {"Label17", "Label47", {2040, 6120, 15, 15}, "Label17", 0, nullptr},
    {"Label14", "Label8", {4320, 4680, 255, 15}, "Label14", 0, nullptr},
    {"Label13", "Label8", {4320, 4680, 255, 15}, "Label14", 0, nullptr},
    {"Label10", "Label1", {5280, 5280, 15, 135}, "Label10", 0, nullptr},
    {"Label8", "Label28", {5400, 3840, 15, 15}, "Label8", 0, nullptr},
    {"Label50(0)", "Label53", {3960, 5520, 15, 15}, "Label90", 0, nullptr},
};

} // namespace reference
