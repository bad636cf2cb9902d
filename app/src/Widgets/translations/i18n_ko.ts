<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko">
<context>
    <name>Cleanup</name>
    <message>
        <location filename="../HudWidgetCleanup.cpp" line="26"/>
        <source>Define a selection lasso. Double-Click to close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidgetCleanup.cpp" line="27"/>
        <location filename="../HudWidgetCleanup.cpp" line="31"/>
        <location filename="../HudWidgetCleanup.cpp" line="35"/>
        <location filename="../HudWidgetCleanup.cpp" line="42"/>
        <location filename="../HudWidgetCleanup.cpp" line="53"/>
        <location filename="../HudWidgetCleanup.cpp" line="56"/>
        <source>Hold to unselect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidgetCleanup.cpp" line="29"/>
        <source>Select points within the sphere</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidgetCleanup.cpp" line="30"/>
        <location filename="../HudWidgetCleanup.cpp" line="38"/>
        <location filename="../HudWidgetCleanup.cpp" line="52"/>
        <source>Change radius of sphere</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidgetCleanup.cpp" line="32"/>
        <source>Move plane back and forth</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidgetCleanup.cpp" line="34"/>
        <source>Select points behind plane (Enter)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidgetCleanup.cpp" line="37"/>
        <source>Pick some points to define a plane</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidgetCleanup.cpp" line="40"/>
        <source>Extrude the base polygon</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidgetCleanup.cpp" line="41"/>
        <source>Accept selection (Enter)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidgetCleanup.cpp" line="44"/>
        <source>Move base polygon back and forth</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidgetCleanup.cpp" line="45"/>
        <source>Accept first offset (Enter)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidgetCleanup.cpp" line="47"/>
        <source>Pick some points to define a polygon. Double-Click to close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidgetCleanup.cpp" line="50"/>
        <source>Select red parts to identify cleanup operations to remove. Remove operations by hitting the accept button</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidgetCleanup.cpp" line="55"/>
        <source>Pick flat regions to select points</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogStartScreen</name>
    <message>
        <location filename="../DialogStartScreen.ui" line="13"/>
        <source>Get Started</source>
        <translation>시작하기</translation>
    </message>
</context>
<context>
    <name>FloorPlanBaseConfigWidgetUI</name>
    <message>
        <location filename="../FloorPlanConfigWidgets.cpp" line="89"/>
        <source>Properties</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../FloorPlanConfigWidgets.cpp" line="90"/>
        <source>Influence</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FloorPlanComputeGuidelinesWidgetUI</name>
    <message>
        <location filename="../FloorPlanConfigWidgets.cpp" line="139"/>
        <source>Compute Guideline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../FloorPlanConfigWidgets.cpp" line="141"/>
        <source>Import</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <location filename="../MainWindow.ui" line="7"/>
        <source>Tessarel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="17"/>
        <source>Modelling</source>
        <translation>모델링</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="17"/>
        <source>Add new planar surface polygons (A)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="17"/>
        <source>A</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="17"/>
        <source>Add new 3D points</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="17"/>
        <source>Intersect two surface polygons (I)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="17"/>
        <source>I</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="17"/>
        <source>Extrude an existing surface polygon (E)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="17"/>
        <source>E</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="17"/>
        <source>Move vertices of surface polygons (M)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="17"/>
        <source>M</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="17"/>
        <source>Split edges of surface polygons (S)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="17"/>
        <source>S</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="17"/>
        <source>Model special elements like doors and windows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="18"/>
        <location filename="../MainWindow.ui" line="34"/>
        <source>Generate</source>
        <translation>생성</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="18"/>
        <source>Generate a 2D Sketch by projecting the faces of the selected surface elements</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="18"/>
        <source>Generate a 2D Sketch by intersecting a plane with existing surface elements</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="18"/>
        <source>Generate a 2D Sketch by intersecting a plane with the point cloud</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="19"/>
        <source>Measurement</source>
        <translation>측정</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="19"/>
        <source>Measure distances and angles between objects</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="19"/>
        <source>Generate a textured mesh to visualize the deviation between model and point cloud</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="30"/>
        <source>Help</source>
        <translation>도움말</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="31"/>
        <source>File</source>
        <translation>파일</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="31"/>
        <source>Export</source>
        <translation>내보내기</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="31"/>
        <source>Load recent project</source>
        <translation>최근 프로젝트 열기</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="31"/>
        <source>Load Recent</source>
        <translation>최근 항목</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="32"/>
        <source>Edit</source>
        <translation>편집</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="33"/>
        <source>View</source>
        <translation>보기</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="33"/>
        <source>Point Cloud Colors</source>
        <translation>포인트 클라우드 색상</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="34"/>
        <source>Bounding Box</source>
        <translation>경계 상자</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="37"/>
        <source>Quit</source>
        <translation>종료</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="38"/>
        <source>Create</source>
        <translation>만들기</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="38"/>
        <source>Create new project</source>
        <translation>새 프로젝트 만들기</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="39"/>
        <source>Load</source>
        <translation>열기</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="39"/>
        <source>Load existing project</source>
        <translation>기존 프로젝트 열기</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="40"/>
        <source>About</source>
        <translation>정보</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="41"/>
        <source>Undo</source>
        <translation>실행 취소</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="41"/>
        <source>Undo last modelling step</source>
        <translation>마지막 모델링 단계 실행 취소</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="41"/>
        <source>Ctrl+Z</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="42"/>
        <source>Redo</source>
        <translation>다시 실행</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="42"/>
        <source>Redo last modelling step</source>
        <translation>마지막 모델링 단계 다시 실행</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="42"/>
        <source>Ctrl+Y</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="43"/>
        <source>Show Scan-Positions</source>
        <translation>스캔 위치 표시</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="43"/>
        <source>Show / Hide Scan-Positions</source>
        <translation>스캔 위치 표시/숨기기</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="43"/>
        <source>P</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="44"/>
        <source>Inspect</source>
        <translation>검사</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="44"/>
        <source>Inspect generated 3D Model</source>
        <translation>생성된 3D 모델 검사</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="44"/>
        <source>V</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="45"/>
        <source>Show Coordinate System</source>
        <translation>좌표계 표시</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="45"/>
        <source>Show / Hide Coordinate System</source>
        <translation>좌표계 표시/숨기기</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="45"/>
        <source>C</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="46"/>
        <source>Coordinate System</source>
        <translation>좌표계</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="46"/>
        <source>Define a coordinate system for generated meshes and sketches.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="47"/>
        <source>Highlight Regions</source>
        <translation>영역 강조</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="47"/>
        <source>Planar regions are visualized in separate colors</source>
        <translation>평면 영역을 서로 다른 색으로 표시</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="47"/>
        <source>F2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="48"/>
        <source>True Colors</source>
        <translation>실제 색상</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="48"/>
        <source>Uses point colors to colorize point cloud</source>
        <translation>점 색상으로 포인트 클라우드 채색</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="48"/>
        <source>F3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="49"/>
        <source>Plain White</source>
        <translation>흰색</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="49"/>
        <source>Plain white and shaded point cloud</source>
        <translation>흰색 음영 포인트 클라우드</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="49"/>
        <source>F1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="50"/>
        <source>Toggle Overview</source>
        <translation>개요 전환</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="50"/>
        <source>Zoom out / Dive into Scene</source>
        <translation>축소 / 장면으로 들어가기</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="50"/>
        <source>Space</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="51"/>
        <source>Nearest Scan-Position</source>
        <translation>가장 가까운 스캔 위치</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="51"/>
        <source>Fly to nearest Scan-Position</source>
        <translation>가장 가까운 스캔 위치로 이동</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="51"/>
        <source>N</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="52"/>
        <source>Show Log</source>
        <translation>로그 보기</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="52"/>
        <source>Show session log or previous logs</source>
        <translation>현재 세션 로그 또는 이전 로그 보기</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="53"/>
        <source>Add Construction Plane</source>
        <translation>구성 평면 추가</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="53"/>
        <source>Construct planes for modeling and measurements</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="54"/>
        <source>Area Report</source>
        <translation>면적 보고서</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="54"/>
        <source>Create a table listing the areas of the modelled surfaces.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="55"/>
        <source>Set Snapshot Filename</source>
        <translation>스냅샷 파일 이름 설정</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="55"/>
        <source>Set the base name of the snapshot image. Snapshots then have consecutive numbers.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="56"/>
        <source>Take Snapshot</source>
        <translation>스냅샷 찍기</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="56"/>
        <source>Take a snapshot and store it as specified by the filename.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="56"/>
        <source>F5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="57"/>
        <source>Show Invalid Panorama Pixels</source>
        <translation>잘못된 파노라마 픽셀 표시</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="57"/>
        <source>Highlight pixels not lying on originally scanned geometry. Such pixels usually show ghosting or parallax artifacts.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="58"/>
        <source>Projection Mode</source>
        <translation>투영 모드</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="58"/>
        <source>O</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="59"/>
        <source>Backface Culling</source>
        <translation>뒷면 제거</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="59"/>
        <source>Hide surfaces seen from behind</source>
        <translation>뒤에서 보이는 면 숨기기</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="60"/>
        <source>Point Cloud</source>
        <translation>포인트 클라우드</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="60"/>
        <source>Save merged point cloud</source>
        <translation>병합된 포인트 클라우드 저장</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="61"/>
        <source>Floorplan</source>
        <translation>평면도</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="61"/>
        <source>Derive Floorplan from 3D model</source>
        <translation>3D 모델에서 평면도 생성</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="62"/>
        <source>Dense Surface Mesh</source>
        <translation>조밀한 표면 메시</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="62"/>
        <source>Generate a dense surface mesh from visible point cloud</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="63"/>
        <source>Colorize Surfaces</source>
        <translation>표면 채색</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="63"/>
        <source>Generate a textured mesh by projecting the colored point cloud onto the modeled surfaces</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="64"/>
        <source>Labels</source>
        <translation>레이블</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="64"/>
        <source>Edit user defined labels</source>
        <translation>사용자 정의 레이블 편집</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="65"/>
        <source>Living Space Report</source>
        <translation>주거 면적 보고서</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="65"/>
        <source>Save Living Space Reports from multiple Floorplans</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="66"/>
        <source>Settings</source>
        <translation>설정</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="66"/>
        <source>Change global application settings</source>
        <translation>전역 응용 프로그램 설정 변경</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="67"/>
        <source>Axis aligned</source>
        <translation>축 정렬</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="67"/>
        <source>Compute an axis aligned bounding box from visible points</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="68"/>
        <source>Object oriented</source>
        <translation>객체 방향</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="68"/>
        <source>Compute an object oriented bounding box from visible points</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="69"/>
        <source>Support</source>
        <translation>지원</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="70"/>
        <source>User Manual</source>
        <translation>사용자 설명서</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="70"/>
        <source>Visit the user manual website</source>
        <translation>사용자 설명서 웹사이트 방문</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="71"/>
        <source>Intensities</source>
        <translation>강도</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="71"/>
        <source>Uses point intensities to colorize point cloud</source>
        <translation>점 강도로 포인트 클라우드 채색</translation>
    </message>
    <message>
        <location filename="../MainWindow.ui" line="71"/>
        <source>F4</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MultiSelectBox</name>
    <message>
        <location filename="../MultiSelectBox.cpp" line="97"/>
        <source>Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MultiSelectBox.cpp" line="100"/>
        <source>New</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MultiSelectBoxUI</name>
    <message>
        <location filename="../MultiSelectBox.cpp" line="83"/>
        <source>Title</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../MultiSelectBox.cpp" line="84"/>
        <source>Header</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Progress</name>
    <message>
        <location filename="../ProgressBar.cpp" line="223"/>
        <source>Memory</source>
        <translation>메모리</translation>
    </message>
    <message>
        <location filename="../ProgressBar.cpp" line="245"/>
        <source>Estimated remaining time</source>
        <translation>예상 남은 시간</translation>
    </message>
</context>
<context>
    <name>QGLViewerWidget</name>
    <message>
        <location filename="../QGLViewerWidget.cpp" line="101"/>
        <source>Error loading GL functions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../QGLViewerWidget.cpp" line="102"/>
        <source>Could not load OpenGL functions for this machine. Have you installed all the appropriate drivers for the GPU?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QMessageBox</name>
    <message>
        <location filename="../../main/Startup.cpp" line="19"/>
        <source>Current OpenGL version: %1.%2 should be &gt;= 3.3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../main/Startup.cpp" line="23"/>
        <source>You can proceed, but this might cause visualization problems</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../main/main.cpp" line="124"/>
        <source>System does not meet recommended requirements.</source>
        <translation>시스템이 권장 요구 사항을 충족하지 않습니다.</translation>
    </message>
</context>
<context>
    <name>SettingsConfigWidget</name>
    <message>
        <location filename="../SettingsConfigWidget.ui" line="21"/>
        <source>Settings</source>
        <translation>설정</translation>
    </message>
    <message>
        <location filename="../SettingsConfigWidget.ui" line="35"/>
        <source>Navigation</source>
        <translation>탐색</translation>
    </message>
    <message>
        <location filename="../SettingsConfigWidget.ui" line="39"/>
        <source>Orientation Gizmo</source>
        <translation>방향 표시기</translation>
    </message>
    <message>
        <location filename="../SettingsConfigWidget.ui" line="41"/>
        <source>Default Rotation</source>
        <translation>기본 회전</translation>
    </message>
    <message>
        <location filename="../SettingsConfigWidget.ui" line="43"/>
        <source>Reverse Mousewheel</source>
        <translation>마우스 휠 반전</translation>
    </message>
    <message>
        <location filename="../SettingsConfigWidget.ui" line="59"/>
        <source>Language and Metric</source>
        <translation>언어 및 단위</translation>
    </message>
    <message>
        <location filename="../SettingsConfigWidget.ui" line="63"/>
        <source>Switch to</source>
        <translation>변경할 언어</translation>
    </message>
    <message>
        <location filename="../SettingsConfigWidget.ui" line="65"/>
        <source>Unit of length</source>
        <translation>길이 단위</translation>
    </message>
    <message>
        <location filename="../SettingsConfigWidget.ui" line="67"/>
        <source>Foot Standard</source>
        <translation>피트 표준</translation>
    </message>
    <message>
        <location filename="../SettingsConfigWidget.ui" line="81"/>
        <source>Close</source>
        <translation>닫기</translation>
    </message>
    <message>
        <location filename="../SettingsConfigWidget.ui" line="82"/>
        <source>Apply</source>
        <translation>적용</translation>
    </message>
</context>
<context>
    <name>Xol::GetStartedWidget</name>
    <message>
        <location filename="../GetStartedWidget.cpp" line="74"/>
        <source>Create</source>
        <translation>만들기</translation>
    </message>
    <message>
        <location filename="../GetStartedWidget.cpp" line="75"/>
        <source>Load</source>
        <translation>열기</translation>
    </message>
    <message>
        <location filename="../GetStartedWidget.cpp" line="88"/>
        <source>Recent files</source>
        <translation>최근 파일</translation>
    </message>
</context>
<context>
    <name>Xol::HudWidget</name>
    <message>
        <location filename="../HudWidget.cpp" line="30"/>
        <source>Close polygon</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="31"/>
        <source>Delete last vertex</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="32"/>
        <source>Remove plane-constraint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="33"/>
        <source>Remove line-constraint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="34"/>
        <source>Reset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="35"/>
        <source>Delete selected objects</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="36"/>
        <source>Compute mesh or point based height field</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="37"/>
        <source>Convert the selected surface to a stair model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="38"/>
        <source>Rolling plane constraint. After adding a vertex, the fixed and the last picked plane define a new line constraint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="39"/>
        <source>Fix or release plane constraint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="40"/>
        <source>Perpendicular plane-constraint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="41"/>
        <source>Clear current selection (C)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="42"/>
        <source>Invert current selection (I)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="43"/>
        <source>Delete selected points (Del)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="44"/>
        <source>Copy current selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="45"/>
        <source>Paste selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="46"/>
        <source>Separate selection to new cleanup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="47"/>
        <source>Select points by drawing a screen lasso</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="48"/>
        <source>Select points within a sphere</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="49"/>
        <source>Select points behind plane</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="50"/>
        <source>Select points inside an extruded polygon</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="51"/>
        <source>Mark wrongly selected parts and remove the steps causing this selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="52"/>
        <source>Select flat regions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="53"/>
        <source>Extrude all vertices perpendicular to the polygons plane</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="54"/>
        <source>Flip polygon orientation (F)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="55"/>
        <source>Negate Axis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="56"/>
        <source>Define as x-axis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="57"/>
        <source>Define as y-axis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="58"/>
        <source>Define as z-axis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="59"/>
        <source>Project in average surface direction</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="60"/>
        <source>Set coordinate system to identity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="61"/>
        <source>Accept</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="62"/>
        <source>Accept scene points</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="63"/>
        <source>Define a plane from a base point and an axis. The axis can be defined by selecting multiple regions facing the same direction (e.g. floor patches) or can be orthogonal to the direction of two regions (e.g. walls)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="64"/>
        <source>Select multiple points to define a regression plane</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="65"/>
        <source>Add distance measurements to floor plan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="66"/>
        <source>Toggle between rectified and measured layout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="67"/>
        <source>Select rooms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="68"/>
        <source>Select stairs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="69"/>
        <source>Select balcony / terrace</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../HudWidget.cpp" line="70"/>
        <source>Configure</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Xol::ImportWidget</name>
    <message>
        <location filename="../ImportWidget.cpp" line="346"/>
        <location filename="../ImportWidget.cpp" line="497"/>
        <source>Show more options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="349"/>
        <source>Point Cloud</source>
        <translation>포인트 클라우드</translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="351"/>
        <source>Create a new fused point cloud or select an existing point cloud.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="356"/>
        <source>Cleanup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="358"/>
        <source>Before mergin point-clouds are cleaned according to these settings.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="362"/>
        <source>Point density</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="368"/>
        <source>%1 point per</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="372"/>
        <location filename="../ImportWidget.cpp" line="380"/>
        <source>High</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="372"/>
        <source>deviation up to several millimeters (laser-scanning).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="373"/>
        <location filename="../ImportWidget.cpp" line="381"/>
        <source>Medium</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="374"/>
        <source>deviation between millimeters and centimeters (structured light, time-of-flight).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="375"/>
        <location filename="../ImportWidget.cpp" line="382"/>
        <source>Low</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="375"/>
        <source>deviation above several centimeters (photogrammetry).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="376"/>
        <location filename="../ImportWidget.cpp" line="383"/>
        <source>Custom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="377"/>
        <source>manually set the desired deviation of points from the detected planes (in meter).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="379"/>
        <source>Data accuracy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="396"/>
        <source>Known scanner locations</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="397"/>
        <source>each point &quot;remembers&quot; the position from which it was scanned. This is typically true when point clouds come from single scans (KyxT), or when the entire point cloud was captured with a mobile scanner (KyxH) that records its trajectory.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="400"/>
        <source>Unknown scanner locations</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="401"/>
        <source>the points no longer carry scanner position information, as is the case when multiple scans are merged into one cloud.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="404"/>
        <source>Scanner locations</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="405"/>
        <source>Known</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="406"/>
        <source>Unknown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="409"/>
        <location filename="../ImportWidget.cpp" line="414"/>
        <source>Re-Use from input</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="410"/>
        <source>load existing normals from input file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="410"/>
        <location filename="../ImportWidget.cpp" line="415"/>
        <source>Compute</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="411"/>
        <source>re-compute normals.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="413"/>
        <source>Normals</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="419"/>
        <source>After merging, redundant points will be removed. After that each point has approximately this distance to its neighbor.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="598"/>
        <source>Use scans</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="602"/>
        <source>No Cleanup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="669"/>
        <source>active</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Xol::ImportWidgetInputFiles</name>
    <message>
        <location filename="../ImportWidget.cpp" line="84"/>
        <source>Tarnu Registration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="85"/>
        <source>E57 file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="86"/>
        <source>Text files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="87"/>
        <source>Autodesk ReCap project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="88"/>
        <source>Autodesk ReCap scans</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="94"/>
        <location filename="../ImportWidget.cpp" line="114"/>
        <source>Drop files here</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <location filename="../ImportWidget.cpp" line="96"/>
        <source>%n file(s)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../ImportWidget.cpp" line="126"/>
        <source>Drop %n file(s)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <location filename="../ImportWidget.cpp" line="128"/>
        <source>Invalid files</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Xol::LogWidget</name>
    <message>
        <location filename="../LogWidget.cpp" line="35"/>
        <source>Save Logs to Archive</source>
        <translation>로그를 압축 파일로 저장</translation>
    </message>
    <message>
        <location filename="../LogWidget.cpp" line="141"/>
        <source>Displayed Log</source>
        <translation>표시된 로그</translation>
    </message>
    <message>
        <location filename="../LogWidget.cpp" line="144"/>
        <source>Current Session</source>
        <translation>현재 세션</translation>
    </message>
    <message>
        <location filename="../LogWidget.cpp" line="146"/>
        <source>Download Logs</source>
        <translation>로그 다운로드</translation>
    </message>
    <message>
        <location filename="../LogWidget.cpp" line="153"/>
        <source>Close Log Viewer</source>
        <translation>로그 뷰어 닫기</translation>
    </message>
</context>
<context>
    <name>Xol::MainWindow</name>
    <message>
        <location filename="../MainWindowForm.cpp" line="14"/>
        <source>Orthographic Projection</source>
        <translation>직교 투영</translation>
    </message>
    <message>
        <location filename="../MainWindowForm.cpp" line="15"/>
        <source>Switch to orthographic projection</source>
        <translation>직교 투영으로 전환</translation>
    </message>
    <message>
        <location filename="../MainWindowForm.cpp" line="17"/>
        <source>Perspective Projection</source>
        <translation>원근 투영</translation>
    </message>
    <message>
        <location filename="../MainWindowForm.cpp" line="18"/>
        <source>Switch to perspective projection</source>
        <translation>원근 투영으로 전환</translation>
    </message>
    <message>
        <location filename="../MainWindowForm.cpp" line="26"/>
        <source>Add Surface</source>
        <translation>표면 추가</translation>
    </message>
    <message>
        <location filename="../MainWindowForm.cpp" line="27"/>
        <source>Add Points</source>
        <translation>점 추가</translation>
    </message>
    <message>
        <location filename="../MainWindowForm.cpp" line="28"/>
        <source>Move Vertex</source>
        <translation>꼭짓점 이동</translation>
    </message>
    <message>
        <location filename="../MainWindowForm.cpp" line="29"/>
        <source>Split Edge</source>
        <translation>모서리 분할</translation>
    </message>
    <message>
        <location filename="../MainWindowForm.cpp" line="30"/>
        <source>Extrude</source>
        <translation>돌출</translation>
    </message>
    <message>
        <location filename="../MainWindowForm.cpp" line="31"/>
        <source>Elements</source>
        <translation>요소</translation>
    </message>
    <message>
        <location filename="../MainWindowForm.cpp" line="32"/>
        <source>Intersect</source>
        <translation>교차</translation>
    </message>
    <message>
        <location filename="../MainWindowForm.cpp" line="33"/>
        <source>Visualize Error</source>
        <translation>오차 시각화</translation>
    </message>
    <message>
        <location filename="../MainWindowForm.cpp" line="35"/>
        <source>Surface Intersection</source>
        <translation>표면 교차</translation>
    </message>
    <message>
        <location filename="../MainWindowForm.cpp" line="37"/>
        <source>Point Projection</source>
        <translation>점 투영</translation>
    </message>
    <message>
        <location filename="../MainWindowForm.cpp" line="39"/>
        <source>Surface Projection</source>
        <translation>표면 투영</translation>
    </message>
    <message>
        <location filename="../MainWindowForm.cpp" line="40"/>
        <location filename="../SelectionMeasures.cpp" line="68"/>
        <source>Measure</source>
        <translation>측정</translation>
    </message>
    <message>
        <location filename="../AboutBox.cpp" line="37"/>
        <source>Created</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../AboutBox.cpp" line="37"/>
        <source>Revision</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../AboutBox.cpp" line="39"/>
        <source>Copyright %1 the Tessarel developers. This program is provided as is, without warranty of any kind.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../AboutBox.cpp" line="48"/>
        <source>About</source>
        <translation>정보</translation>
    </message>
    <message>
        <location filename="../SelectionMeasures.cpp" line="64"/>
        <source>Measure: area</source>
        <translation>측정: 면적</translation>
    </message>
    <message>
        <location filename="../SelectionMeasures.cpp" line="69"/>
        <source>volume</source>
        <translation>부피</translation>
    </message>
    <message>
        <location filename="../../main/MainWindow.cpp" line="160"/>
        <source>Create a new modelling project by importing registered point-clouds.</source>
        <translation>정합된 포인트 클라우드를 가져와 새 모델링 프로젝트를 만듭니다.</translation>
    </message>
    <message>
        <location filename="../../main/MainWindow.cpp" line="161"/>
        <source>Go back to an existing project and continue modelling.</source>
        <translation>기존 프로젝트로 돌아가 모델링을 계속합니다.</translation>
    </message>
    <message>
        <location filename="../../main/MainWindow.cpp" line="289"/>
        <source>The project is currently in use</source>
        <translation>프로젝트가 현재 사용 중입니다</translation>
    </message>
    <message>
        <location filename="../../main/MainWindow.cpp" line="290"/>
        <source>Please close the other instance working on this project</source>
        <translation>이 프로젝트를 사용 중인 다른 인스턴스를 닫으십시오</translation>
    </message>
    <message>
        <location filename="../../main/MainWindow.cpp" line="299"/>
        <source>Loading ...</source>
        <translation>불러오는 중 ...</translation>
    </message>
    <message>
        <location filename="../../main/MainWindow.cpp" line="305"/>
        <source>Error loading project</source>
        <translation>프로젝트 불러오기 오류</translation>
    </message>
    <message>
        <location filename="../../main/MainWindow.cpp" line="305"/>
        <source>The project is corrupted or could not be loaded</source>
        <translation>프로젝트가 손상되었거나 불러올 수 없습니다</translation>
    </message>
    <message>
        <location filename="../../main/MainWindow.cpp" line="329"/>
        <source>Load project</source>
        <translation>프로젝트 열기</translation>
    </message>
    <message>
        <location filename="../../main/MainWindow.cpp" line="394"/>
        <source>saved ...</source>
        <translation>저장됨 ...</translation>
    </message>
    <message>
        <location filename="../../main/MainWindow.cpp" line="394"/>
        <source>Project</source>
        <translation>프로젝트</translation>
    </message>
    <message>
        <location filename="../../main/MainWindow.cpp" line="450"/>
        <source>Clear List</source>
        <translation>목록 지우기</translation>
    </message>
    <message>
        <location filename="../../main/MainWindowJobs.cpp" line="36"/>
        <source>Error</source>
        <translation>오류</translation>
    </message>
    <message>
        <location filename="../../main/MainWindowJobs.cpp" line="68"/>
        <source>Save project as</source>
        <translation>다른 이름으로 프로젝트 저장</translation>
    </message>
    <message>
        <location filename="../../main/MainWindowJobs.cpp" line="99"/>
        <source>Could not open input file(s). Please avoid special characters.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../main/MainWindowJobs.cpp" line="199"/>
        <source>Reading point clouds failed</source>
        <translation>포인트 클라우드 읽기 실패</translation>
    </message>
    <message>
        <location filename="../../main/MainWindowJobs.cpp" line="200"/>
        <source>Merging point clouds failed</source>
        <translation>포인트 클라우드 병합 실패</translation>
    </message>
    <message>
        <location filename="../../main/MainWindowJobs.cpp" line="201"/>
        <source>Computing regions failed</source>
        <translation>영역 계산 실패</translation>
    </message>
    <message>
        <location filename="../../main/MainWindowJobs.cpp" line="202"/>
        <source>Mesh generation failed</source>
        <translation>메시 생성 실패</translation>
    </message>
    <message>
        <location filename="../../main/MainWindowJobs.cpp" line="203"/>
        <source>Sketch2D generation failed</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Xol::SettingsConfigDialog</name>
    <message>
        <location filename="../SettingsConfigDialog.cpp" line="172"/>
        <source>Changing the language and the unit of length requires a restart of the application. Do you want to quit and restart the application now?</source>
        <translation>언어와 길이 단위를 변경하려면 응용 프로그램을 다시 시작해야 합니다. 지금 종료하고 다시 시작하시겠습니까?</translation>
    </message>
    <message>
        <location filename="../SettingsConfigDialog.cpp" line="175"/>
        <source>Changing the language requires a restart of the application. Do you want to quit and restart the application now?</source>
        <translation>언어를 변경하려면 응용 프로그램을 다시 시작해야 합니다. 지금 종료하고 다시 시작하시겠습니까?</translation>
    </message>
    <message>
        <location filename="../SettingsConfigDialog.cpp" line="178"/>
        <source>Changing the unit of length requires a restart of the application. Do you want to quit and restart the application now?</source>
        <translation>길이 단위를 변경하려면 응용 프로그램을 다시 시작해야 합니다. 지금 종료하고 다시 시작하시겠습니까?</translation>
    </message>
    <message>
        <location filename="../SettingsConfigDialog.cpp" line="180"/>
        <source>Restart needed</source>
        <translation>다시 시작 필요</translation>
    </message>
    <message>
        <location filename="../SettingsConfigDialog.cpp" line="181"/>
        <source>Yes</source>
        <translation>예</translation>
    </message>
    <message>
        <location filename="../SettingsConfigDialog.cpp" line="182"/>
        <source>No</source>
        <translation>아니요</translation>
    </message>
</context>
<context>
    <name>Xol::StatusBar</name>
    <message>
        <location filename="../StatusBar.cpp" line="60"/>
        <source>Ctrl</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../StatusBar.cpp" line="61"/>
        <source>Shift</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../StatusBar.cpp" line="62"/>
        <source>Alt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../StatusBar.cpp" line="65"/>
        <source>Left Mouse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../StatusBar.cpp" line="66"/>
        <source>Mid Mouse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../StatusBar.cpp" line="67"/>
        <source>Right Mouse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../StatusBar.cpp" line="68"/>
        <source>Mouse Wheel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../StatusBar.cpp" line="69"/>
        <source>Double Right Mouse</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
