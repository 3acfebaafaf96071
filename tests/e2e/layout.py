# SPDX-FileCopyrightText: 2026 Tervane contributors
# SPDX-License-Identifier: GPL-3.0-or-later
#
# What the tests know of the game, written out from its layout rather than read from
# its code: the window's size and texts, the states, their captions, their sound files
# and one click point per state, so that a fault in the game's own tables shows up as a
# failing test.

# The client area of the game window, below its menu bar.
CLIENT_W, CLIENT_H = 839, 544
# The map board lies at client (0, 0) inside a 2-pixel border: map pixel (x, y) is
# client pixel (x + 2, y + 2).
BORDER = 2
SCREEN_W, SCREEN_H = 1280, 1024
TITLE = "Voyage parmi les \u00e9tats de notre splendide patrie tervane"
BLANKS = 48
APP_TITLE = "Tervane"
GAME_OVER_TITLE = "Fine del gioco"
INSTRUCTIONS_TITLE = "Attention"
START_SOUND = "inno.wav"
RIGHT_SOUND = "Esatto.wav"

# The states that can be asked: state number, caption written on the map, sound file,
# and the hit area whose centre the tests click (name, left, top, width, height in
# twips, 15 to a map pixel). Each chosen area is the largest of its state, so that its
# centre lies far from the one-pixel strips where areas of two states meet.
STATES = [
    (1, "Roumanie", "Romania.wav", ("Label1", 5280, 5280, 855, 735)),
    (2, "Bulgarie", "Bulgaria.wav", ("Label3", 5400, 6120, 735, 495)),
    (3, "Gr\u00e8ce", "Grecia.wav", ("Label48", 5280, 6720, 735, 975)),
    (4, "Pologne", "Polonia.wav", ("Label8", 4320, 3840, 1095, 855)),
    (5, "Hongrie", "Ungheria.wav", ("Label9", 4560, 5280, 495, 375)),
    (6, "Autriche", "Austria.wav", ("Label53", 3960, 5160, 495, 375)),
    (7, "R\u00e9publique tch\u00e8que ", "Repubblica Ceca.wav", ("Label13", 3960, 4680, 615, 255)),
    (8, "France", "Francia.wav", ("Label16", 1080, 4440, 1575, 615)),
    (9, "Allemagne", "Germania.wav", ("Label19", 3240, 3960, 615, 1215)),
    (10, "Portugal", "Portogallo.wav", ("Label21", 0, 5880, 495, 495)),
    (11, "Su\u00e8de", "Svezia.wav", ("Label61", 4320, 1320, 495, 1575)),
    (13, "Italie", "Italia.wav", ("Label52", 3480, 6000, 495, 855)),
    (14, "Lituanie", "Lituania.wav", ("Label29", 5040, 3360, 615, 255)),
    (15, "Finlande", "Finlandeia.wav", ("Label59", 5280, 840, 375, 1335)),
    (16, "Estonie", "Estonia.wav", ("Label33", 5280, 2640, 495, 255)),
    (17, "Royaume-Uni", "Regno Unito.wav", ("Label36", 1680, 2160, 975, 1455)),
    (18, "Espagne", "Spagna.wav", ("Label47", 600, 6120, 1455, 855)),
    (19, "Pays-Bas", "Paesi bassi.wav", ("Label40", 2880, 3840, 255, 375)),
    (20, "Irlande", "Irlanda.wav", ("Label41", 720, 3360, 855, 615)),
    (21, "Slovaquie", "Slovacchia.wav", ("Label81", 4680, 4920, 375, 255)),
    (22, "Danemark", "Danimarca.wav", ("Label76", 3360, 3000, 495, 735)),
    (23, "Belgique", "Belgio.wav", ("Label71", 2640, 4320, 375, 255)),
    (24, "Luxembourg", "Lussemburgo.wav", ("Label54", 2880, 4560, 255, 255)),
    (25, "Malte", "Malta.wav", ("Label82", 3840, 7800, 375, 255)),
    (26, "Chypre", "Cipro.wav", ("Label83", 7200, 7680, 375, 375)),
    (28, "Lettonie", "Lettonia.wav", ("Label88", 5280, 3000, 495, 375)),
    (29, "Slov\u00e9nie", "Slovenia.wav", ("Label90", 3960, 5520, 375, 255)),
]
STATE_NUMBERS = [s[0] for s in STATES]
CAPTION = {s[0]: s[1] for s in STATES}
STATE_OF_SOUND = {s[2]: s[0] for s in STATES}
ALL_SOUNDS = [START_SOUND, RIGHT_SOUND] + [s[2] for s in STATES]


def area_centre(state):
    """The client pixel at the centre of the chosen hit area of a state."""
    _, left, top, width, height = next(s[3] for s in STATES if s[0] == state)
    return ((left + width // 2) // 15 + BORDER, (top + height // 2) // 15 + BORDER)


# The name label of the board: client (178, 2), one line of 32-pixel Arial.
CAPTION_ORIGIN = (176 + BORDER, 0 + BORDER)
CAPTION_BOX = (CAPTION_ORIGIN[0], CAPTION_ORIGIN[1], 619 + BORDER, 52)  # x0, y0, x1, y1
# Pixels of the car button's cyan face, away from its picture and caption.
CAR_FACE = [(632, 8), (700, 30), (826, 12), (630, 120)]
CYAN = (0x00, 0xFF, 0xFF)
# The EXIT button (client 624, 344, 225 × 42, cut off at the right edge) and the
# "Instructions" entry at the left of the menu bar (in window coordinates).
EXIT_BUTTON = (720, 365)
INSTRUCTIONS_ENTRY = (30, 10)
