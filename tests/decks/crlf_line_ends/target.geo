    0    0          A cylinder in a box
* the world, the void around the target and the target
RPP blkbody    -500.0 500.0 -500.0 500.0 -500.0 500.0
RPP void       -100.0 100.0 -100.0 100.0 -100.0 100.0
$start_translat 0.0 0.0 1.0
RCC target     0.0 0.0 -1.0 0.0 0.0 10.0 5.0
$end_translat
END
BLKHOLE      5 +blkbody -void
VOID         5 +void
               -target
TARGET       5 +target
END
