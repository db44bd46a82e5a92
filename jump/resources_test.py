#!/usr/bin/env python3
"""Reads the panel's menu and dialogs back from the compiled resources and
holds every item, control and style to one table: once from windres (the
Windows build) and once from rc2cpp (what the Linux stand-in serves).

    resources_test.py WINDRES jump.rc
"""
import os
import struct
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'winapi'))
sys.path.insert(0, os.path.join(HERE, '..', 'winapi', 'tests'))
import rc2cpp  # noqa: E402
from rc_matches_windres import read_res  # noqa: E402

# ---- The table ---------------------------------------------------------------

SEP = None
MENU = [('PopUpMenu', [
    ('BI', [
        ('Use Current Fr\t(C)', 40043), ('Sel. St.\t(Q)', 40039), ('Sel. End\t(W)', 40040),
        ('Next Key\t(K)', 40052), ('Prev Key\t(J)', 40053), ('Next Mark\t(N)', 40054),
        ('Prev Mark\t(B)', 40055), ('Next Profile\t(F)', 40067), ('Prev Profile\t(D)', 40068),
        ('Next Frame+    \t(P)', 40060), ('Previous Frame-\t(O)', 40061), ('File Start  \t(I)', 40069),
        ('File End    \t(U)', 40070)]),
    SEP, ('Ref\t(R)', 40041), SEP,
    ('M in\t(S)', 40044), ('MOut\t(E)', 40045), ('Mk.\t(M)', 40048), SEP,
    ('>>', [
        ('Customize Windows', [('Unlocked', 40072), ('Locked   ', 40073)]),
        ('Wth', [('1/3 S.W.\t(F1)', 40001), ('1/2 S.W.\t(F2)', 40002), ('2/3 S.W.\t(F3)', 40003),
                 ('3/4 S.W.\t(F4)', 40004), ('7/8 S.W.\t(F5)', 40005), ('Full S.W.\t(F6)', 40006)]),
        ('Aspect', [('4 : 3', 40062), ('Fit Source', 40063)]),
        SEP, ('1st Frame = 0', 40037), ('Unknown Function', 40064), SEP,
        ('No. Pics\t(X)', 40066), ('Pic. Interval\t(Z)', 40065), ('Pic. Size   \t(A)', 40074),
        ('Help   \t(H)', 40071)]),
])]

DIALOG_STYLE = 0x80000000 | 0x00C00000 | 0x00080000 | 0x80 | 0x40  # popup, caption, sysmenu, modal frame, font
EDIT = ('EDIT', 0x50000000 | 0x00800000 | 0x00010000 | 0x2000 | 0x80 | 0x2)  # child visible, border, tab,
# number, scrolling, right
TEXT = ('STATIC', 0x50020000)  # child visible, group, left
OK = ('BUTTON', 0x50010001)  # default push button, tab stop
ABORT = ('BUTTON', 0x50010000)
FONT = (9, 'MS PGothic')


def edits(first_id, x, ys, w=28):
    return [(EDIT, '', first_id + k, (x, y, w, 12)) for k, y in enumerate(ys)]


def texts(labels, x, ys, w):
    return [(TEXT, t, -1, (x, y, w, 8)) for t, y in zip(labels, ys)]


HELP_LEFT = [('Use Current Fr\t(C)', 16), ('Sel. St.\t\t(Q)', 28), ('Sel. End\t\t(W)', 38),
             ('Next Key \t(K)', 50), ('Prev Key \t(J)', 60), ('Next Mark \t(N)', 72), ('Prev Mark \t(B)', 82),
             ('Ref  \t\t(R)', 98), ('Mark \t\t(M)', 108), ('Move 1+ \t(Dn)', 121), ('Move 1-\t\t(Up)', 131),
             ('Move Range Fd \t(PageDown) ', 144), ('Move Range Prv\t(PageUp)', 154),
             ('Mouse Scroll\t(Home)', 167), ('Pic Window Size\t(F1 - F6)', 180)]
HELP_RIGHT = [('Next Profile\t(F)', 16), ('Prev Profile\t(D)', 26), ('Next Frame+\t(P)', 38),
              ('Prev Frame-\t(O)', 48), ('File Start  \t(I)', 60), ('File End    \t(U)', 70),
              ('Start\t\t(S)', 98), ('End  \t\t(E)', 108), ('Cursor Fr Sel\t(Enter)', 121),
              ('Cursor L/R\t(<)(>)', 131), ('Fr Incr\t\t(0-9)', 144), ('Pic Number\t(0-9 Row Keys)', 154),
              ('No. Pics\t\t(X)', 167), ('Pic Interval \t(Z)', 177), ('Def PicSize\t(A)', 188)]

DIALOGS = {
    'IDD_FRAMEIV': ('Pic. Interval', 0, (146, 121),
                    [(TEXT, 'Rg ( 2 - 9999 )', -1, (7, 7, 51, 8))]
                    + texts(['Pad 2', 'Pad 3', 'Pad 4', 'Pad 5'], 13, [23, 43, 63, 83], 22)
                    + edits(1015, 38, [20, 40, 60, 80], 34)  # four digits beside the up-down
                    + texts(['Pad 6', 'Pad 7', 'Pad 8', 'Pad 9'], 80, [22, 42, 62, 82], 22)
                    + edits(1019, 105, [20, 40, 60, 80], 34)
                    + [(OK, 'OK', 1, (38, 102, 33, 14)), (ABORT, 'Abort', 2, (75, 102, 33, 14))]),
    'IDD_FRAMEPIECES': ('Pic No. ', 0, (131, 139),
                        [(TEXT, 'Rg ( 2 - 99 )', -1, (7, 7, 44, 8))]
                        + texts(['(1)', '(2)', '(3)', '(4)', '(5)'], 11, [22, 42, 62, 82, 102], 12)
                        + edits(1015, 26, [19, 39, 59, 79, 100])
                        + texts(['(6)', '(7)', '(8)', '(9)', '(0)'], 75, [21, 41, 61, 81, 102], 12)
                        + edits(1020, 90, [19, 39, 59, 79, 99])
                        + [(OK, 'OK', 1, (30, 118, 33, 14)), (ABORT, 'Abort', 2, (68, 118, 33, 14))]),
    'IDD_FIXDIALOG': ('Def Pic Size', 0, (100, 50),
                      edits(1015, 16, [7])
                      + [(TEXT, '\u00d7', -1, (47, 9, 8, 8))]
                      + edits(1016, 56, [7])
                      + [(OK, 'OK', 1, (16, 28, 30, 14)), (ABORT, 'Abort', 2, (54, 28, 26, 14))]),
    'IDD_HELP': ('Key Help', 0x10000, (331, 223),
                 [(('BUTTON', 0x50000007), 'BI', -1, (7, 7, 316, 86))]
                 + [(TEXT, t, -1, (20, y, 140, 8)) for t, y in HELP_LEFT]
                 + [(TEXT, t, -1, (181, y, 130, 8)) for t, y in HELP_RIGHT]
                 + [(OK, 'Done', 1, (143, 202, 43, 14))]),
}

# ---- Reading the compiled bytes ---------------------------------------------


class Bytes:
    def __init__(self, data):
        self.d, self.p = data, 0

    def word(self):
        v = struct.unpack_from('<H', self.d, self.p)[0]
        self.p += 2
        return v

    def sword(self):
        v = struct.unpack_from('<h', self.d, self.p)[0]
        self.p += 2
        return v

    def dword(self):
        v = struct.unpack_from('<I', self.d, self.p)[0]
        self.p += 4
        return v

    def sz(self):
        if struct.unpack_from('<H', self.d, self.p)[0] == 0xFFFF:
            self.p += 2
            return '#%d' % self.word()
        end = self.p
        while struct.unpack_from('<H', self.d, end)[0]:
            end += 2
        s = self.d[self.p:end].decode('utf-16-le')
        self.p = end + 2
        return s

    def align(self):
        self.p = (self.p + 3) & ~3


def read_menu(data):
    b = Bytes(data)
    assert b.word() == 0, 'classic menu'
    offset = b.word()
    b.p += offset

    def level():
        items = []
        while True:
            flags = b.word()
            item_id = None if flags & 0x10 else b.word()
            text = b.sz()
            if flags & 0x10:
                items.append((text, level()))
            elif item_id == 0 and not text:
                items.append(SEP)
            else:
                assert flags & ~0x80 == 0, f'{text}: flags {flags:#x}'
                items.append((text, item_id))
            if flags & 0x80:
                return items
    return level()


ATOMS = {'#128': 'BUTTON', '#129': 'EDIT', '#130': 'STATIC'}


def read_dialog(data):
    b = Bytes(data)
    assert (b.word(), b.word()) == (1, 0xFFFF), 'extended template'
    b.dword()
    ex_style, style = b.dword(), b.dword()
    count = b.word()
    b.sword(), b.sword()
    size = (b.sword(), b.sword())
    assert b.sz() == '' and b.sz() == ''  # no menu, no class
    title = b.sz()
    point, weight, italic, charset = b.word(), b.word(), b.d[b.p], b.d[b.p + 1]
    b.p += 2
    face = b.sz()
    controls = []
    for _ in range(count):
        b.align()
        b.dword()
        c_ex, c_style = b.dword(), b.dword()
        rect = (b.sword(), b.sword(), b.sword(), b.sword())
        cid = struct.unpack('<i', struct.pack('<I', b.dword()))[0]
        cls = b.sz()
        text = b.sz()
        extra = b.word()
        b.p += extra
        assert c_ex == 0
        controls.append(((ATOMS.get(cls, cls.upper()), c_style), text, cid, rect))
    return (title, ex_style, size, controls), style, (point, face), (weight, italic, charset)


def check(source, resources):
    bad = []
    menu = resources.get((4, 'MENU'))
    if menu is None or read_menu(menu) != MENU:
        bad.append(f'{source}: menu "MENU" differs: {menu and read_menu(menu)!r}')
    for name, want in DIALOGS.items():
        data = resources.get((5, name))
        if data is None:
            bad.append(f'{source}: no dialog {name}')
            continue
        got, style, font, _ = read_dialog(data)
        if style != DIALOG_STYLE:
            bad.append(f'{source} {name}: style {style:#x}')
        if font != FONT:
            bad.append(f'{source} {name}: font {font}')
        if got[:3] != want[:3]:
            bad.append(f'{source} {name}: {got[:3]} != {want[:3]}')
        if len(got[3]) != len(want[3]):
            bad.append(f'{source} {name}: {len(got[3])} controls, not {len(want[3])}')
        for g, w in zip(got[3], want[3]):
            if g != w:
                bad.append(f'{source} {name}: {g!r} != {w!r}')
    return bad


def main():
    windres, rc = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as tmp:
        res = os.path.join(tmp, 'out.res')
        subprocess.run([windres, rc, '-O', 'res', '-o', res, '-I', os.path.dirname(os.path.abspath(rc))],
                       check=True)
        theirs = read_res(res)
    pp = rc2cpp.Preprocessor([])
    script = rc2cpp.Script(rc2cpp.tokenize(pp.run(rc), rc), pp.defines, os.path.dirname(os.path.abspath(rc)),
                           pp.deps)
    script.parse()
    ours = {(t, n.upper() if isinstance(n, str) else n): d for t, n, d in script.resources}
    bad = check('windres', theirs) + check('stand-in', ours)
    for line in bad:
        print(line)
    print(f'{len(DIALOGS) + 1} resources from 2 compilers: {len(bad)} differences')
    sys.exit(1 if bad else 0)


if __name__ == '__main__':
    main()
