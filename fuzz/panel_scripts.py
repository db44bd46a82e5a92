#!/usr/bin/env python3
"""Random panel scripts for the panel host, and their run.

    panel_scripts.py write SEED COUNT DIR     writes DIR/script-SEED-K.panel, K < COUNT
    panel_scripts.py judge DIR                judges the runs kept in DIR (NAME.rc, the exit
                                              code, and NAME.err, what went to stderr):
                                              a line for each that failed, one of counts;
                                              exit 1 when any failed

Each script sends the host's messages, keys, clicks, the wheel, the scroll
bar, toolbar buttons, commands, menus, dialogs, Mouse-Scroll gestures and
resizes in any order: before the panel's set-up, after its shut-down, twice.
It checks nothing itself; what counts is how the run ends. It may end with
0, or with 1 and only the host's own lines on stderr: a loop of the panel
that no script line could end, which the host stopped, or a menu item or
dialog control that the script's random state left out. Anything else fails:
another exit code (a signal, an abort, the timeout of a hang), or any other
line on stderr (a sanitizer's report, the stand-in's complaint).
"""
import os
import random
import sys

KEYS = (list('ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789') + ['F%d' % n for n in range(1, 13)] +
        ['Numpad%d' % n for n in range(10)] +
        ['Decimal', 'Enter', 'Left', 'Right', 'Up', 'Down', 'PageUp', 'PageDown', 'Home', 'End', 'Escape', 'Space',
         'Tab'])
BUTTONS = [40038, 40039, 40040, 40041, 40042, 40043, 40046, 40047, 40050, 40051]
COMMANDS = (list(range(40001, 40007)) + list(range(40010, 40020)) + list(range(40021, 40075)) +
            list(range(130, 140)) + [0, 1, 99, 65535])
MENU_PATHS = ['cancel', '">>/Wth/1/2 S.W.\\t(F2)"', '"Pic Interval/whole"', '"Pic Interval/30"', '"No. Pics  /10"',
              '"BI/Next Key\\t(K)"', '">>/Customize Windows/Locked   "', '">>/1st Frame = 0"', '"Mk.\\t(M)"']
MESSAGES = ['0x0005', '0x000F', '0x0086', '0x0113', '0x0200', '0x0201', '0x0204', '0x0207', '0x020A', '0x0114',
            '0x4c9', '0x4ca', '0x4cb', '0x4cc', '0x4cd', '0x4c8', '0x464', '0x465', '0x466', '0x467', '0x468',
            '0x469', '0x46a']


def line(r):
    kind = r.choices(
        ['host', 'frame', 'count', 'key', 'click', 'point', 'wheel', 'scroll', 'button', 'command', 'menu', 'dialog',
         'middle', 'move', 'resize', 'screen', 'message', 'wait', 'nosettings'],
        weights=[8, 3, 2, 14, 6, 2, 3, 4, 4, 6, 2, 2, 4, 5, 2, 1, 3, 2, 1])[0]
    if kind == 'host':
        return r.choice(['init', 'open', 'update', 'close', 'suspend', 'resume', 'exit'])
    if kind == 'frame':
        return 'frame %d' % r.choice([0, 1, r.randrange(300), 299, 1000, -5])
    if kind == 'count':
        return 'count %d' % r.choice([1, 2, 7, r.randrange(1, 5000)])
    if kind == 'key':
        how = r.choice(['', '', '', ' down', ' up'])
        return 'key %s%s' % (r.choice(KEYS), how)
    if kind == 'click':
        return 'click %d%s' % (r.randrange(-1, 12), r.choice(['', ' right']))
    if kind == 'point':
        return 'point %d' % r.randrange(-1, 12)
    if kind == 'wheel':
        return 'wheel %d' % r.randrange(-4, 5)
    if kind == 'scroll':
        what = r.choice(['lineleft', 'lineright', 'pageleft', 'pageright', 'thumb'])
        return 'scroll thumb %d' % r.randrange(-5, 400) if what == 'thumb' else 'scroll ' + what
    if kind == 'button':
        return 'button %d' % r.choice(BUTTONS)
    if kind == 'command':
        return 'send 0x111 %d' % r.choice(COMMANDS)
    if kind == 'menu':
        return 'menu %s' % r.choice(MENU_PATHS)
    if kind == 'dialog':
        words = []
        for _ in range(r.randrange(3)):
            words.append('%d=%d' % (r.randrange(1015, 1025), r.randrange(0, 100000)))
        if r.random() < 0.3:
            words.append('spin %d %d' % (r.randrange(151, 161), r.randrange(-12, 13)))
        words.append(r.choice(['ok', 'abort', 'close', 'enter', 'esc']))
        return 'dialog ' + ' '.join(words)
    if kind == 'middle':
        return 'middle %d' % r.randrange(-10, 700)
    if kind == 'move':
        steps = r.choice([' steps %d' % r.randrange(0, 6), ' steps %d' % r.randrange(0, 6), ''])
        return 'move %d%s' % (r.randrange(-50, 750), steps)
    if kind == 'resize':
        return 'resize %d %d' % (r.randrange(0, 1400), r.randrange(0, 300))
    if kind == 'screen':
        return 'screen %d' % r.choice([640, 1024, 1920, 3840, 100])
    if kind == 'message':
        msg = r.choice(MESSAGES)
        # A timer message's lparam names the procedure that dispatching it calls.
        lparam = 0 if msg == '0x0113' else r.randrange(0, 1 << 24)
        return '%s %s %d %d' % (r.choice(['send', 'post']), msg, r.randrange(-2, 70000), lparam)
    if kind == 'wait':
        return 'wait %d' % r.choice([0, 1, 20, 150, 1000])
    return 'nosettings'


def write(seed, count, out):
    os.makedirs(out, exist_ok=True)
    for k in range(count):
        r = random.Random('%d-%d' % (seed, k))
        lines = ['init'] if r.random() < 0.85 else []
        if r.random() < 0.85:
            lines.append('open')
        lines += [line(r) for _ in range(r.randrange(5, 40))]
        # Now and then several commands on one line.
        for i in range(len(lines) - 1, 0, -1):
            if r.random() < 0.1:
                lines[i - 1:i + 1] = ['%s; %s' % (lines[i - 1], lines[i])]
        with open(os.path.join(out, 'script-%d-%d.panel' % (seed, k)), 'w') as f:
            f.write('\n'.join(lines) + '\n')


def judge(rc, stderr_path):
    with open(stderr_path, errors='replace') as f:
        err = [l.rstrip('\n') for l in f if l.strip()]
    foreign = [l for l in err if not l.startswith('panel: ')]
    if rc in (0, 1) and not foreign:
        return 'stopped' if any(l.endswith('with no script line to end it; stopped') for l in err) else 'ok'
    what = {124: 'hung (timeout)', 134: 'aborted'}.get(rc, 'exit %d' % rc)
    return '%s: %s' % (what, ' | '.join((foreign or err)[:3]) if err else 'nothing on stderr')


def judge_all(out):
    """Judges every run kept in out (NAME.rc and NAME.err); prints a line per
    failed run and one of counts, and returns how many failed."""
    names = sorted(f[:-3] for f in os.listdir(out) if f.endswith('.rc'))
    failed = stopped = 0
    for name in names:
        with open(os.path.join(out, name + '.rc')) as f:
            rc = int(f.read().strip() or -1)
        verdict = judge(rc, os.path.join(out, name + '.err'))
        if verdict == 'stopped':
            stopped += 1
        elif verdict != 'ok':
            failed += 1
            print('FAIL %s: %s' % (name, verdict))
    print('%d runs, %d failed, %d loops stopped by the host' % (len(names), failed, stopped))
    return failed


def main():
    if len(sys.argv) == 5 and sys.argv[1] == 'write':
        write(int(sys.argv[2]), int(sys.argv[3]), sys.argv[4])
        return 0
    if len(sys.argv) == 3 and sys.argv[1] == 'judge':
        return 1 if judge_all(sys.argv[2]) else 0
    print(__doc__.strip().split('\n\n')[1], file=sys.stderr)
    return 2


if __name__ == '__main__':
    sys.exit(main())
