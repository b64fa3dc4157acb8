#!/usr/bin/python3
"""The baseline engine against rnx2rtkp on sessions cut from one RINEX observation pair.

    bench/baseline_compare.py [--program BUILD/bench/bench_baseline_compare] [--minutes 0,1,2,5,10,15,60]
                              [--work DIR] [--repeat N] [--iono] [--base 0759|3040]

Sessions of the given lengths are cut from the start of the shared GEONET pair 0759/3040 (the
epochs from the first one to that many minutes after it, both ends included: 0 minutes is the
first epoch alone, the row "1 epoch"), once with every
observation type (L1+L2) and once with L1 and C1 alone (an L1 receiver's file). Each session is
run static and kinematic by both programs: the engine through bench_baseline_compare (which
converts the RINEX files with the suite's own conversion first; its wall time includes the
conversion; kinematic runs without a least base occupation or on-the-fly span time, as rnx2rtkp has
none) and rnx2rtkp (-p 3 static, -p 2 kinematic; 15 degree mask, broadcast ionosphere, Saastamoinen
troposphere, fix-and-hold, ratio 3.0 for static and kinematic alike; 0759 the base at its header
position, or 3040 with --base 3040: the engine's first file and rnx2rtkp's base). The table gives
per run: solution type (fixed/float/code, kinematic: epochs fixed of all), ratio, reference
variance (the engine's), the difference from the reference vector (kinematic: RMS 3D and the
largest error of the fixed epochs, of each program; RMS 3D over the epochs, over the epochs
rnx2rtkp solves and over those both fix, and the epochs further off than three times their own
standard deviation, the root of the trace of their covariance) and from rnx2rtkp, and the wall
times: with --repeat N (default 5) each program runs N times, the two in turn, and each time is the
median of its N runs (a run of a few hundredths of a second moves by half its time from one run to
the next on a loaded machine). The reference vector is rnx2rtkp's fixed static solution of the
whole hour with both frequencies (from the base of the runs). Every run writes its outputs anew:
the engine's run folder (DIR/<session>/<mode>, the harness's own) is removed before each engine run
and rnx2rtkp's solution file before each of its runs. With --iono only the static L1+L2 sessions run, the engine's
ambiguity passes estimating the ionosphere (as over a baseline longer than the style's cut-off)
and rnx2rtkp as before.
"""
import argparse
import math
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GNSS = os.path.join(ROOT, 'baseline-engine/observations/tests/data/gnss')
BASE, ROVER = '0759', '3040'


def read_rinex(path):
    with open(path) as f:
        lines = f.read().splitlines()
    end = next(i for i, l in enumerate(lines) if l[60:].strip() == 'END OF HEADER') + 1
    return lines[:end], lines[end:]


def header_value(header, label):
    for l in header:
        if l[60:].strip() == label:
            return l[:60]
    return ''


def epochs_of(header, body):
    """The epochs of a body as (seconds from the day's start, lines); only flag 0/1 epochs kept."""
    types = int(header_value(header, '# / TYPES OF OBSERV')[:6])
    rows = (types + 4) // 5
    out, i = [], 0
    while i < len(body):
        l = body[i]
        if not l.strip():
            i += 1
            continue
        flag, count = int(l[28:29] or 0), int(l[29:32])
        if flag > 1:
            i += 1 + count
            continue
        n = 1 + (count - 1) // 12 + count * rows
        t = int(l[10:12]) * 3600 + int(l[13:15]) * 60 + float(l[15:26])
        out.append((t, body[i:i + n]))
        i += n
    return out


def l1_only(header, epochs):
    """The file with L1 and C1 alone: the other types' columns left out."""
    words = []
    for l in header:
        if l[60:].strip() == '# / TYPES OF OBSERV':
            words += l[6:60].split()
    keep = [k for k, w in enumerate(words) if w in ('L1', 'C1')]
    rows = (len(words) + 4) // 5
    new_header = []
    for l in header:
        label = l[60:].strip()
        if label == '# / TYPES OF OBSERV':
            if new_header and new_header[-1][60:].strip() == label:
                continue
            l = ('%6d' % len(keep) + ''.join('%6s' % words[k] for k in keep)).ljust(60) + '# / TYPES OF OBSERV'
        new_header.append(l)
    new_epochs = []
    for t, lines in epochs:
        count = int(lines[0][29:32])
        head = 1 + (count - 1) // 12
        out = lines[:head]
        for s in range(count):
            text = ''.join(x.ljust(80) for x in lines[head + s * rows: head + (s + 1) * rows])
            out.append(''.join(text[16 * k:16 * k + 16] for k in keep).rstrip())
        new_epochs.append((t, out))
    return new_header, new_epochs


def cut(src, dst, minutes, l1):
    header, body = read_rinex(src)
    epochs = epochs_of(header, body)
    t0 = epochs[0][0]
    chosen = [e for e in epochs if e[0] <= t0 + 60 * minutes + 1e-3]
    if l1:
        header, chosen = l1_only(header, chosen)
    with open(dst, 'w') as f:
        for l in header:
            f.write(l + '\n')
        for _, lines in chosen:
            for l in lines:
                f.write(l + '\n')
    return dst


def xyz(path):
    header, _ = read_rinex(path)
    return [float(v) for v in header_value(header, 'APPROX POSITION XYZ').split()[:3]]


def rtklib(folder, name, mode, l1, rover, base, nav):
    conf = os.path.join(folder, name + '.conf')
    with open(conf, 'w') as f:
        # The settings of the engine's tests against rnx2rtkp (estimator/tests/data/geonet_static.conf).
        f.write('pos1-frequency=%s\npos1-soltype=combined\npos1-elmask=15\npos1-sateph=brdc\n'
                'pos1-ionoopt=brdc\npos1-tropopt=saas\npos2-armode=fix-and-hold\npos2-arthres=3\n'
                'ant2-postype=rinexhead\nout-solformat=xyz\nout-solstatic=single\nout-timeform=tow\n'
                % ('l1' if l1 else 'l1+2'))
    out = os.path.join(folder, name + '.pos')
    # Each run writes its output anew, as the engine's runs do (below).
    if os.path.exists(out):
        os.remove(out)
    start = time.monotonic()
    subprocess.run(['rnx2rtkp', '-k', conf, '-p', str(mode), '-e', '-o', out, rover, base, nav],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    seconds = time.monotonic() - start
    rows = []
    for l in open(out):
        if l.startswith('%') or not l.strip():
            continue
        v = l.split()
        # week, tow, x, y, z, Q, ns, sdx.., age, ratio
        rows.append({'t': float(v[1]), 'xyz': [float(v[2]), float(v[3]), float(v[4])], 'q': int(v[5]),
                     'ratio': float(v[14]) if len(v) > 14 else 0.0})
    return rows, seconds


def engine(program, folder, kinematic, files, iono=False):
    # Each run converts and solves into a folder without the files of the run before it, as a
    # first run does: a file written over another is flushed by the file system (ext4 starts
    # writing a file renamed over, or truncated and written over, another at once), which both
    # programs would otherwise pay on every repetition.
    if os.path.isdir(folder):
        shutil.rmtree(folder)
    start = time.monotonic()
    p = subprocess.run([program] + (['--kinematic'] if kinematic else []) + (['--iono'] if iono else []) +
                       [folder] + files,
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, cwd=ROOT)
    seconds = time.monotonic() - start
    out = {'epochs': [], 'wall': seconds, 'status': p.returncode}
    for l in p.stdout.splitlines():
        k, _, v = l.partition(' ')
        if k == 'epoch':
            w, t, q, x, y, z, sd = v.split()
            out['epochs'].append((float(t), int(q), [float(x), float(y), float(z)], float(sd)))
        elif k in ('vector',):
            out[k] = [float(a) for a in v.split()]
        elif k in ('type', 'exit', 'solutions'):
            out[k] = int(v)
        elif k in ('ratio', 'variance', 'convert_s', 'engine_s'):
            out[k] = float(v)
        else:
            out[k] = v
    return out


def norm(a):
    return math.sqrt(sum(x * x for x in a))


def diff(a, b):
    return [x - y for x, y in zip(a, b)]


TYPES = {1: 'code', 2: 'mixed', 3: 'float', 4: 'fixed'}


def session(minutes):
    return '1 epoch' if minutes == 0 else '%d min' % minutes


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--program', default=os.path.join(ROOT, 'build-bench/bench/bench_baseline_compare'))
    parser.add_argument('--minutes', default='0,1,2,5,10,15,60')
    parser.add_argument('--work')
    parser.add_argument('--iono', action='store_true',
                        help='static L1+L2 sessions only, the ambiguity passes estimating the ionosphere')
    parser.add_argument('--repeat', type=int, default=5)
    parser.add_argument('--base', choices=(BASE, ROVER), default=BASE,
                        help='the base station of every run (the engine\'s first file, rnx2rtkp\'s base)')
    args = parser.parse_args(argv)
    base, rover = (BASE, ROVER) if args.base == BASE else (ROVER, BASE)
    return run(args, base, rover)


def run(args, BASE, ROVER):
    work = args.work or tempfile.mkdtemp(prefix='baseline-compare-')
    os.makedirs(work, exist_ok=True)
    files = {s: (os.path.join(GNSS, s + '0920.05o'), os.path.join(GNSS, s + '0920.05n')) for s in (BASE, ROVER)}
    base_xyz = xyz(files[BASE][0])

    # The reference: rnx2rtkp's fixed static solution of the hour, both frequencies.
    rows, _ = rtklib(work, 'reference', 3, False, files[ROVER][0], files[BASE][0], files[BASE][1])
    if not rows or rows[-1]['q'] != 1:
        sys.exit('rnx2rtkp gives no fixed reference solution')
    reference = diff(rows[-1]['xyz'], base_xyz)

    print('| session | freq | mode | engine | ratio | ref. var. | engine - ref. (mm) | engine - rnx2rtkp (mm) '
          '| rnx2rtkp | rnx2rtkp - ref. (mm) | engine s (conv. s) | rnx2rtkp s | ratio of times |')
    print('|---|---|---|---|---|---|---|---|---|---|---|---|---|')
    totals = [0.0, 0.0]
    by_mode = {'static': [0.0, 0.0], 'kinematic': [0.0, 0.0]}
    for minutes in [int(m) for m in args.minutes.split(',')]:
        for l1 in (False,) if args.iono else (False, True):
            name = '%02dmin-%s' % (minutes, 'L1' if l1 else 'L1L2')
            folder = os.path.join(work, name)
            os.makedirs(folder, exist_ok=True)
            cutfiles = {}
            for s in (BASE, ROVER):
                cutfiles[s] = cut(files[s][0], os.path.join(folder, s + '0920.05o'), minutes, l1)
            for kinematic in (False,) if args.iono else (False, True):
                mode = 'kinematic' if kinematic else 'static'
                run = os.path.join(folder, mode + ('-iono' if args.iono else ''))
                walls, converts, rts = [], [], []
                for _ in range(max(1, args.repeat)):
                    e = engine(args.program, run, kinematic,
                               [cutfiles[BASE], files[BASE][1], cutfiles[ROVER], files[ROVER][1]], args.iono)
                    r, rt = rtklib(folder, mode, 2 if kinematic else 3, l1, cutfiles[ROVER], cutfiles[BASE],
                                   files[BASE][1])
                    walls.append(e['wall'])
                    converts.append(e.get('convert_s', 0))
                    rts.append(rt)
                e['wall'] = statistics.median(walls)
                e['convert_s'] = statistics.median(converts)
                rt = statistics.median(rts)
                totals[0] += e['wall']
                totals[1] += rt
                by_mode[mode][0] += e['wall']
                by_mode[mode][1] += rt
                times = '%.2f (%.2f) | %.2f | %.2f' % (e['wall'], e.get('convert_s', 0), rt, e['wall'] / rt if rt else 0)
                if not kinematic:
                    rtk = r[-1] if r else None
                    rtk_vec = diff(rtk['xyz'], base_xyz) if rtk else None
                    rtk_type = ('fixed' if rtk['q'] == 1 else 'float') + ' %.1f' % rtk['ratio'] if rtk else '-'
                    if 'vector' in e:
                        sign = 1.0 if e.get('first') == BASE else -1.0
                        v = [sign * x for x in e['vector']]
                        de = '%.1f' % (1000 * norm(diff(v, reference)))
                        dr = '%.1f' % (1000 * norm(diff(v, rtk_vec))) if rtk_vec else '-'
                        etype = TYPES.get(e.get('type'), str(e.get('type')))
                    else:
                        de = dr = '-'
                        etype = 'none (exit %s)' % e.get('exit', e['status'])
                    print('| %s | %s | %s | %s | %.2f | %.2f | %s | %s | %s | %s | %s |' % (
                        session(minutes), 'L1' if l1 else 'L1+L2', 'static, ionosphere estimated' if args.iono else 'static',
                        etype, e.get('ratio', 0), e.get('variance', 0), de, dr,
                        rtk_type, '%.1f' % (1000 * norm(diff(rtk_vec, reference))) if rtk_vec else '-', times))
                else:
                    sign = 1.0 if e.get('first') == BASE else -1.0
                    errors, fixed_errors, fixed, common, fixed_where = [], [], 0, [], 0
                    both_fixed, rtk_both_fixed = [], []
                    rtk_by_time = {round(x['t']): x for x in r}
                    to_rtk = []
                    beyond = 0
                    for t, q, v, sd in e['epochs']:
                        v = [sign * x for x in v]
                        err = norm(diff(v, reference))
                        errors.append(err)
                        beyond += 1 if err > 3 * sd else 0
                        if q == 4:
                            fixed += 1
                            fixed_errors.append(err)
                        x = rtk_by_time.get(round(t))
                        if x:
                            to_rtk.append(norm(diff(v, diff(x['xyz'], base_xyz))))
                            common.append(err)
                            if x['q'] == 1 and q == 4:
                                fixed_where += 1
                                both_fixed.append(err)
                                rtk_both_fixed.append(norm(diff(diff(x['xyz'], base_xyz), reference)))
                    rtk_fixed_handed = sum(1 for x in r if x['q'] == 1)
                    rtk_err = [norm(diff(diff(x['xyz'], base_xyz), reference)) for x in r]
                    rtk_fixed = sum(1 for x in r if x['q'] == 1)
                    def rms(a):
                        return '%.1f' % (1000 * math.sqrt(sum(x * x for x in a) / len(a))) if a else '-'
                    kinds = {}
                    for _, q, _, _ in e['epochs']:
                        if q != 4:
                            kinds[q] = kinds.get(q, 0) + 1
                    others = ', '.join('%d %s' % (kinds[k], TYPES.get(k, str(k))) for k in sorted(kinds))
                    engine_type = ('%d/%d fixed%s (%d/%d of rnx2rtkp\'s fixed epochs)' % (
                        fixed, len(e['epochs']), ', ' + others if others else '', fixed_where, rtk_fixed_handed)
                                   if e['epochs']
                                   else 'none (exit %s)' % e.get('exit', e['status']))
                    rtk_fixed_err = [norm(diff(diff(x['xyz'], base_xyz), reference)) for x in r if x['q'] == 1]
                    def worst(a):
                        return '%.1f' % (1000 * max(a)) if a else '-'
                    print('| %s | %s | kinematic | %s | - | - | fixed RMS %s, worst %s; RMS %s (%s over rnx2rtkp\'s '
                          'epochs, %s where both fix), %d beyond 3 sd | RMS %s | %d/%d fixed | fixed RMS %s, worst %s; '
                          'RMS %s (%s where both fix) | %s |' % (
                              session(minutes), 'L1' if l1 else 'L1+L2', engine_type, rms(fixed_errors),
                              worst(fixed_errors), rms(errors), rms(common), rms(both_fixed), beyond,
                              rms(to_rtk), rtk_fixed, len(r), rms(rtk_fixed_err), worst(rtk_fixed_err), rms(rtk_err),
                              rms(rtk_both_fixed), times))
                sys.stdout.flush()
    print('\nTimes: medians of %d runs of each program; load %.1f at the end.' % (max(1, args.repeat), os.getloadavg()[0]))
    print('All runs: engine with conversion %.1f s, rnx2rtkp %.1f s (%.2f of its time).' %
          (totals[0], totals[1], totals[0] / totals[1] if totals[1] else 0))
    for mode in ('static', 'kinematic'):
        e, r = by_mode[mode]
        if not r:
            continue
        print('%s runs: engine with conversion %.2f s, rnx2rtkp %.2f s (%.2f of its time).' %
              (mode.capitalize(), e, r, e / r if r else 0))


if __name__ == '__main__':
    main(sys.argv[1:])
