// The quantiles and distributions of the engine's statistics, on Boost.Math.
#include "adjustment-engine/KeltorEngine.h"

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/students_t.hpp>

#include <cmath>

namespace keltor_engine {

double ChiSquareQuantile(double p, double dof)
{
    return boost::math::quantile(boost::math::chi_squared_distribution<double>(dof), p);
}

double ChiSquareCdf(double x, double dof)
{
    return boost::math::cdf(boost::math::chi_squared_distribution<double>(dof), x);
}

// tau = t sqrt(r) / sqrt(r - 1 + t^2), t the two-sided quantile of Student's t with r - 1 degrees
// of freedom at alpha / n; with one degree of freedom tau can only reach 1, with none it is 0.
double PopeTau(double alpha, int n, double r)
{
    if (r < 0.5 || n < 1) return 0.0;
    if (r < 1.5) return 1.0;
    const double t = boost::math::quantile(boost::math::students_t_distribution<double>(r - 1), 1.0 - alpha / (2.0 * n));
    return t * std::sqrt(r) / std::sqrt(r - 1 + t * t);
}

}  // namespace keltor_engine
