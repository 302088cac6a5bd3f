#include "FilterPageServices.h"

namespace {

VIEW_SERVICES& Services()
{
    static VIEW_SERVICES services;
    return services;
}

}  // namespace

void SetFilterPageServices(const VIEW_SERVICES& services)
{
    Services() = services;
}

const VIEW_SERVICES& GetFilterPageServices()
{
    return Services();
}
