#!/usr/bin/python3
"""rnx2rtkp's static solution of each window of a span, for the estimator's window tests.

    rtk_windows.py CONF ROVER BASE NAV START MINUTES WINDOW

START is the span's first epoch as "YYYY/MM/DD HH:MM:SS"; the span of MINUTES is cut into windows
of WINDOW minutes. One line per window: its offsets from START in seconds, the solution quality
of its last epoch (1 fixed, 2 float) and that epoch's position (x y z, metres); "none" in place
of the quality and position when the window has no solution.
"""
import datetime
import os
import subprocess
import sys
import tempfile


def main(argv):
    conf, rover, base, nav, start, minutes, window = argv[1:8]
    first = datetime.datetime.strptime(start, '%Y/%m/%d %H:%M:%S')
    span, step = int(minutes) * 60, int(window) * 60
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, 'w.pos')
        for offset in range(0, span - step + 1, step):
            a = first + datetime.timedelta(seconds=offset)
            b = a + datetime.timedelta(seconds=step)
            command = ['rnx2rtkp', '-k', conf, '-p', '3', '-e', '-o', out,
                       '-ts', a.strftime('%Y/%m/%d'), a.strftime('%H:%M:%S'),
                       '-te', b.strftime('%Y/%m/%d'), b.strftime('%H:%M:%S'), rover, base, nav]
            if os.path.exists(out):
                os.remove(out)
            subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
            last = None
            if os.path.exists(out):
                for line in open(out):
                    if line.strip() and not line.startswith('%'):
                        last = line.split()
            if last and len(last) >= 6:
                print(offset, offset + step, last[5], last[2], last[3], last[4])
            else:
                print(offset, offset + step, 'none')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
