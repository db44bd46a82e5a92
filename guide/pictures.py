#!/usr/bin/python3
"""The guide's pictures of the filters, composed from exported frames.

    pictures.py filters FRAMES OUT   FRAMES holds NAME_0.bmp for the sample and
                                     each filter case (scripts/pictures)
    pictures.py compress DIR         every PNG under DIR, compressed anew

No text goes into a picture: the guide's captions say what each part shows,
in either language.
"""
import pathlib
import sys

from PIL import Image, ImageDraw

GAP = 8                      # white between the parts of a picture
DETAIL = (24, 214, 120, 72)  # x, y, w, h of edge's detail: "QHOST SAMPLE"'s letters
ENLARGE = 3                  # ... shown this many times as large


def frame(frames, name):
    return Image.open(frames / f"{name}_0.bmp").convert("RGB")


def row(parts):
    w = sum(p.width for p in parts) + GAP * (len(parts) - 1)
    h = max(p.height for p in parts)
    out = Image.new("RGB", (w, h), "white")
    x = 0
    for p in parts:
        out.paste(p, (x, 0))
        x += p.width + GAP
    return out


def column(parts):
    w = max(p.width for p in parts)
    h = sum(p.height for p in parts) + GAP * (len(parts) - 1)
    out = Image.new("RGB", (w, h), "white")
    y = 0
    for p in parts:
        out.paste(p, (0, y))
        y += p.height + GAP
    return out


def half(img):
    return img.resize((img.width // 2, img.height // 2), Image.BILINEAR)


def filters(frames, out):
    frames, out = pathlib.Path(frames), pathlib.Path(out)
    sample = frame(frames, "sample")
    row([half(sample), half(frame(frames, "fill-bands")), half(frame(frames, "fill-centred"))]).save(out / "fill.png")
    row([half(sample), half(frame(frames, "spindle-zoom")), half(frame(frames, "spindle-check"))]).save(
        out / "spindle.png")

    # edge: the whole frames at half size, the detail marked on each, and
    # under them the detail enlarged, pixel for pixel.
    x, y, w, h = DETAIL
    wholes, details = [], []
    for img in [sample] + [frame(frames, f"edge-{r}") for r in range(3)]:
        details.append(img.crop((x, y, x + w, y + h)).resize((w * ENLARGE, h * ENLARGE), Image.NEAREST))
        marked = half(img)
        ImageDraw.Draw(marked).rectangle((x // 2 - 1, y // 2 - 1, (x + w) // 2, (y + h) // 2), outline="white")
        wholes.append(marked)
    column([row(wholes), row(details)]).save(out / "edge.png")


def compress(folder):
    for path in sorted(pathlib.Path(folder).rglob("*.png")):
        Image.open(path).save(path, optimize=True)


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "filters":
        filters(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 3 and sys.argv[1] == "compress":
        compress(sys.argv[2])
    else:
        sys.exit(__doc__)
