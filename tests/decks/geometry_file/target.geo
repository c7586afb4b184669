    0    0          Black sphere, void sphere, target box (from a file)
* the outer shell, the void and the target, shifted by a translation directive
SPH blkbody    0.0 0.0 0.0 1.0E+5
SPH void       0.0 0.0 0.0 1.0E+4
$Start_translat 0.0 0.0 -10.0
RPP target     -10.0 10.0 -10.0 10.0 10.0 30.0
$End_translat
END
BLK          5 +blkbody -void
VAC          5 +void -target
TGT          5 +target
END
