// How the grid view lays its cells out: gaps in points between rows and between columns, and
// the number of columns.
#pragma once

struct CollectionLayout {
    float verticalGap = 0;
    float horizontalGap = 0;
    int columns = 1;
};
