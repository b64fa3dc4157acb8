; A planform: the page layout of a plot. Positions are millimetres on the printable area from
; its top-left corner; negative values count back from the right or bottom edge.
[Planform]
Name=A3 portrait
Text Font=DejaVu Sans,9,1

[Plan Window]
Origin=(10,-32)
Best Fit=(10,10,-10,-32)
Clip=(8,8)(-8,8)(-8,-30)(8,-30)

[Frame]
Line 1=(5,5)(-5,5)(-5,-5)(5,-5)(5,5)
Line 2=(8,-30)(-8,-30)
Line Width=6
North Arrow=(-20,-19),14,North Arrow
Scale Bar=(103,-28,193,-10)

[Text Labels]
Text 1=(10,-27),[Plot.Planform]
Text 2=(10,-21),Scale [Plot.Scale]
Text 3=(10,-15),Origin [Plot.FirstName] [Plot.First]  [Plot.SecondName] [Plot.Second]
