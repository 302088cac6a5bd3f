#include "ListPaneHeight.h"

int InitialListPaneHeight(int windowHeight, int currentHeight)
{
    const int height = windowHeight / 3 * 2;
    return height < 100 ? currentHeight : height;
}
