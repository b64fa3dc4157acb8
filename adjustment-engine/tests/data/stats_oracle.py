"""Chi-square and Student t quantiles for comparison with the engine: scipy's when it is
installed, else the regularised incomplete gamma and beta functions evaluated here (series and
continued fractions) and inverted by bisection.

Requests on stdin, one a line: "CHI2 p dof" (quantile), "CDF x dof" (chi-square distribution
function), "TAU alpha n r" (Pope's critical value); one number a line on stdout.
"""
import math
import sys

try:
    from scipy import stats

    def chi2_cdf(x, k):
        return float(stats.chi2.cdf(x, k))

    def chi2_ppf(p, k):
        return float(stats.chi2.ppf(p, k))

    def t_ppf(p, k):
        return float(stats.t.ppf(p, k))
except ImportError:
    def gamma_p(a, x):
        if x <= 0:
            return 0.0
        if x < a + 1:
            term = total = 1.0 / a
            n = a
            for _ in range(100000):
                n += 1
                term *= x / n
                total += term
                if abs(term) < abs(total) * 1e-17:
                    break
            return total * math.exp(-x + a * math.log(x) - math.lgamma(a))
        tiny = 1e-300
        b = x + 1 - a
        c = 1 / tiny
        d = 1 / b
        h = d
        for i in range(1, 100000):
            an = -i * (i - a)
            b += 2
            d = an * d + b
            d = tiny if abs(d) < tiny else d
            c = b + an / c
            c = tiny if abs(c) < tiny else c
            d = 1 / d
            h *= d * c
            if abs(d * c - 1) < 1e-17:
                break
        return 1 - math.exp(-x + a * math.log(x) - math.lgamma(a)) * h

    def beta_cf(a, b, x):
        tiny = 1e-300
        qab, qap, qam = a + b, a + 1, a - 1
        c, d = 1.0, 1 - qab * x / qap
        d = tiny if abs(d) < tiny else d
        d = 1 / d
        h = d
        for m in range(1, 100000):
            m2 = 2 * m
            aa = m * (b - m) * x / ((qam + m2) * (a + m2))
            d = 1 + aa * d
            d = tiny if abs(d) < tiny else d
            c = 1 + aa / c
            c = tiny if abs(c) < tiny else c
            d = 1 / d
            h *= d * c
            aa = -(a + m) * (qab + m) * x / ((a + m2) * (qap + m2))
            d = 1 + aa * d
            d = tiny if abs(d) < tiny else d
            c = 1 + aa / c
            c = tiny if abs(c) < tiny else c
            d = 1 / d
            h *= d * c
            if abs(d * c - 1) < 1e-16:
                break
        return h

    def beta_i(a, b, x):
        if x <= 0:
            return 0.0
        if x >= 1:
            return 1.0
        front = math.exp(math.lgamma(a + b) - math.lgamma(a) - math.lgamma(b) + a * math.log(x) + b * math.log(1 - x))
        if x < (a + 1) / (a + b + 2):
            return front * beta_cf(a, b, x) / a
        return 1 - front * beta_cf(b, a, 1 - x) / b

    def chi2_cdf(x, k):
        return gamma_p(k / 2.0, x / 2.0)

    def t_cdf(t, k):
        tail = 0.5 * beta_i(k / 2.0, 0.5, k / (k + t * t))
        return 1 - tail if t > 0 else tail

    def bisect(f, target, lo, hi):
        for _ in range(400):
            mid = (lo + hi) / 2
            if f(mid) < target:
                lo = mid
            else:
                hi = mid
        return (lo + hi) / 2

    def chi2_ppf(p, k):
        return bisect(lambda x: chi2_cdf(x, k), p, 0.0, 10 * k + 100)

    def t_ppf(p, k):
        return bisect(lambda t: t_cdf(t, k), p, -1e4, 1e4)

for line in sys.stdin:
    f = line.split()
    if not f:
        continue
    if f[0] == 'CHI2':
        print('%.17g' % chi2_ppf(float(f[1]), float(f[2])))
    elif f[0] == 'CDF':
        print('%.17g' % chi2_cdf(float(f[1]), float(f[2])))
    elif f[0] == 'TAU':
        alpha, n, r = float(f[1]), int(f[2]), float(f[3])
        t = t_ppf(1 - alpha / (2 * n), r - 1)
        print('%.17g' % (t * math.sqrt(r) / math.sqrt(r - 1 + t * t)))
