#!/bin/sh
# Renders every sprite under assets/Sprites onto one contact sheet PNG, through SDL2_image (the
# same SVG rasteriser the game uses), on a dark and a light checker so that glows and edges show.
#   scripts/art-sheet.sh [OUT.png] [CELL_PX] [SUBFOLDER]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-"$root/build/art-sheet.png"}
cell=${2:-160}
sub=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/sheet.c" <<'C'
#include <SDL.h>
#include <SDL_image.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    const int cell = atoi(argv[2]);
    const int n = argc - 3, cols = n < 8 ? n : 8, rows = (n + cols - 1) / cols;
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, cols * cell, rows * cell, 32,
                                                        SDL_PIXELFORMAT_RGBA32);
    for (int i = 0; i < n; ++i) {
        const int x0 = (i % cols) * cell, y0 = (i / cols) * cell;
        for (int q = 0; q < 4; ++q) {  // checker: two dark and two light quarters
            SDL_Rect r = {x0 + (q % 2) * cell / 2, y0 + (q / 2) * cell / 2, cell / 2, cell / 2};
            const int dark = (q == 0 || q == 3);
            SDL_FillRect(sheet, &r, dark ? SDL_MapRGB(sheet->format, 16, 18, 28)
                                         : SDL_MapRGB(sheet->format, 120, 124, 132));
        }
        SDL_RWops* rw = SDL_RWFromFile(argv[3 + i], "rb");
        SDL_Surface* img = rw ? IMG_LoadSizedSVG_RW(rw, cell - 8, cell - 8) : NULL;
        if (rw) SDL_RWclose(rw);
        if (!img) {
            fprintf(stderr, "cannot load %s: %s\n", argv[3 + i], IMG_GetError());
            continue;
        }
        /* keep the aspect: the loader fits the picture into the box */
        SDL_Rect dst = {x0 + (cell - img->w) / 2, y0 + (cell - img->h) / 2, img->w, img->h};
        SDL_SetSurfaceBlendMode(img, SDL_BLENDMODE_BLEND);
        SDL_BlitSurface(img, NULL, sheet, &dst);
        SDL_FreeSurface(img);
        printf("%2d %s\n", i, argv[3 + i]);
    }
    return IMG_SavePNG(sheet, argv[1]) == 0 ? 0 : 1;
}
C
cc -O1 -o "$work/sheet" "$work/sheet.c" $(pkg-config --cflags --libs sdl2 SDL2_image)
find "$root/assets/Sprites/$sub" -name '*.svg' | LC_ALL=C sort | tr '\n' '\0' |
    xargs -0 "$work/sheet" "$out" "$cell"
echo "wrote $out"
