#!/usr/bin/env python3
"""Writes the live board of rivals (content/Prefabs/UI/RivalsBoard.json): three rows of the ranking
and an extra one for a player ranked below them, each a medal with the place, the name and the
points in a pill, at the top left of the safe area under the HUD; and the overtake pop.

    python3 tools/ui/rivals_board.py content

Standard library only."""
import json, os, sys
CONTENT = sys.argv[1] if len(sys.argv) > 1 else "content"
objs=[]
def rt(amin,amax,pivot,size,pos):
    return {"type":"RectTransform","fields":{"m_AnchorMin":amin,"m_AnchorMax":amax,"m_Pivot":pivot,"m_SizeDelta":size,"m_AnchoredPosition":pos}}
def o(id,name,parent,comps,active=True):
    d={"id":id,"name":name}
    if parent: d["parent"]=parent
    if not active: d["active"]=False
    d["layer"]="UI"; d["components"]=comps
    objs.append(d)
o("root","RivalsBoard",None,[rt([0,0],[1,1],[0.5,0.5],[0,0],[0,0]),{"type":"SafeArea"},
  {"type":"RivalsBoard","fields":{"m_pop":"pop","m_popText":"popText","m_popGroup":"popGroup"}},
  {"type":"RealTimeRankingWidget","fields":{"m_elements":["row0","row1","row2"],"m_extraElement":"rowX"}}])
W,H,GAP,TOP=470,84,12,-400  # under the progress strip (its level, bar and clock end at -370)
def row(id,y):
    o(id,"Row",  "root",[rt([0,1],[0,1],[0,1],[W,H],[24,y]),
      {"type":"Image","id":id+"Bg","fields":{"m_Color":"#1B2A49D9","m_RaycastTarget":False,"m_CornerRadius":42,
        "m_ShadowColor":"#0D152659","m_ShadowOffset":[0,-5],"m_ShadowSoftness":8}},
      {"type":"RankingCell","fields":{"m_pointsFormat":"{0}","m_background":id+"Bg","m_icon":id+"Medal","m_nameText":id+"Name",
        "m_pointsText":id+"Points","m_positionText":id+"Pos","m_colorLocalPlayerDifferent":True,
        "m_otherBackgroundColor":"#1B2A49D9","m_playeBackgroundrColor":"#FFC93CF2","m_otherTextColor":"#FFFFFF",
        "m_playerTextColor":"#1B2A49","m_colorWinningPositions":True,"m_firstColor":"#FFB300","m_secondColor":"#AEB9CC",
        "m_thirdColor":"#D9834A","m_normalColor":"#5D6B88"}}])
    o(id+"MedalObj","Medal",id,[rt([0,0.5],[0,0.5],[0,0.5],[68,68],[8,0]),
      {"type":"Image","id":id+"Medal","fields":{"m_Color":"#5D6B88","m_RaycastTarget":False,"m_CornerRadius":34,"m_OutlineColor":"#FFFFFF","m_OutlineWidth":4}}])
    o(id+"PosObj","Position",id+"MedalObj",[rt([0,0],[1,1],[0.5,0.5],[0,0],[0,0]),
      {"type":"Text","id":id+"Pos","fields":{"m_Text":"1","m_FontSize":40,"m_FontStyle":"Bold","m_Alignment":"MiddleCenter","m_Color":"#FFFFFF","m_RaycastTarget":False,"m_HorizontalOverflow":"Overflow"}}])
    o(id+"NameObj","Name",id,[rt([0,0],[1,1],[0,0.5],[-210,0],[88,0]),
      {"type":"Text","id":id+"Name","fields":{"m_Text":"","m_FontSize":38,"m_FontStyle":"Bold","m_Alignment":"MiddleLeft","m_Color":"#FFFFFF","m_RaycastTarget":False,"m_HorizontalOverflow":"Overflow","m_BestFit":False}}])
    o(id+"PointsPill","PointsPill",id,[rt([1,0.5],[1,0.5],[1,0.5],[108,60],[-12,0]),
      {"type":"Image","fields":{"m_Color":"#FFFFFF","m_RaycastTarget":False,"m_CornerRadius":30}}])
    o(id+"PointsObj","Points",id+"PointsPill",[rt([0,0],[1,1],[0.5,0.5],[0,0],[0,0]),
      {"type":"Text","id":id+"Points","fields":{"m_Text":"0","m_FontSize":36,"m_FontStyle":"Bold","m_Alignment":"MiddleCenter","m_Color":"#1B2A49","m_RaycastTarget":False,"m_HorizontalOverflow":"Overflow"}}])
for k in range(3): row("row%d"%k, TOP-k*(H+GAP))
row("rowX", TOP-3*(H+GAP)-18)
o("pop","OvertakePop","root",[rt([0.5,1],[0.5,1],[0.5,0.5],[760,120],[0,-560]),
  {"type":"Image","fields":{"m_Color":"#FFC93C","m_RaycastTarget":False,"m_CornerRadius":60,"m_OutlineColor":"#1B2A49","m_OutlineWidth":6,
    "m_ShadowColor":"#0D152680","m_ShadowOffset":[0,-8],"m_ShadowSoftness":14}},
  {"type":"CanvasGroup","id":"popGroup"}],active=False)
o("popTextObj","Text","pop",[rt([0,0],[1,1],[0.5,0.5],[-40,0],[0,0]),
  {"type":"Text","id":"popText","fields":{"m_Text":"","m_FontSize":56,"m_FontStyle":"Bold","m_Alignment":"MiddleCenter","m_Color":"#1B2A49","m_RaycastTarget":False,"m_HorizontalOverflow":"Overflow"}}])
with open(os.path.join(CONTENT, "Prefabs", "UI", "RivalsBoard.json"), "w") as f:
    json.dump({"objects":objs},f,indent=1); f.write("\n")
