; The planform of the plot tests: an A4 page of 210 by 297 mm. World metres at 1:1000 fall on
; millimetres from the plan origin (10 mm in, 10 mm up).
[Planform]
Name=Test Planform
Text Font=DejaVu Sans,10,2

[Plan Window]
Origin=(10,-10)
Best Fit=(10,10,200,287)
Clip=(10,10)(200,10)(200,287)(10,287):(80,100)(130,100)(130,150)(80,150)

[Frame]
Line 1=(5,5)(205,5)(205,292)(5,292)(5,5)
Line Width=4
North Arrow=(180,30),15,North Arrow
Scale Bar=(20,255,120,280)

[Text Labels]
Text 1=(20,15),Scale [Plot.Scale]
Text 2=(20,22),[Plot.Planform]

[Include]
Include 1=(150,240,190,270),logo.emf
