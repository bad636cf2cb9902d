<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko">
<context>
    <name>AppData</name>
    <message>
        <source>Potentially incompatible application version</source>
        <translation>호환되지 않을 수 있는 응용 프로그램 버전</translation>
    </message>
    <message>
        <source>The project file was created with a newer version of the application. Opening and saving the project may lead to data loss.</source>
        <translation>프로젝트 파일이 더 최신 버전의 응용 프로그램으로 만들어졌습니다. 프로젝트를 열고 저장하면 데이터가 손실될 수 있습니다.</translation>
    </message>
    <message>
        <source>Continue anyways?</source>
        <translation>그래도 계속하시겠습니까?</translation>
    </message>
</context>
<context>
    <name>AppDataCleanupAssetMap</name>
    <message>
        <source>Delete Cleanup</source>
        <translation>정리 삭제</translation>
    </message>
    <message>
        <source>Do you really want to delete?</source>
        <translation>정말 삭제하시겠습니까?</translation>
    </message>
</context>
<context>
    <name>AreaReportWidget</name>
    <message>
        <source>Multiple type labels</source>
        <translation>유형 레이블이 여러 개임</translation>
    </message>
    <message>
        <source>Multiple area labels</source>
        <translation>면적 레이블이 여러 개임</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>합계</translation>
    </message>
</context>
<context>
    <name>Cleanup</name>
    <message>
        <source>Define a selection lasso. Double-Click to close</source>
        <translation>선택 올가미를 정의합니다. 두 번 클릭하여 닫기</translation>
    </message>
    <message>
        <source>Hold to unselect</source>
        <translation>누르고 있으면 선택 해제</translation>
    </message>
    <message>
        <source>Select points within the sphere</source>
        <translation>구 안의 점 선택</translation>
    </message>
    <message>
        <source>Change radius of sphere</source>
        <translation>구 반지름 변경</translation>
    </message>
    <message>
        <source>Move plane back and forth</source>
        <translation>평면을 앞뒤로 이동</translation>
    </message>
    <message>
        <source>Select points behind plane (Enter)</source>
        <translation>평면 뒤의 점 선택 (Enter)</translation>
    </message>
    <message>
        <source>Pick some points to define a plane</source>
        <translation>평면을 정의할 점 몇 개 선택</translation>
    </message>
    <message>
        <source>Extrude the base polygon</source>
        <translation>기준 다각형 돌출</translation>
    </message>
    <message>
        <source>Accept selection (Enter)</source>
        <translation>선택 적용 (Enter)</translation>
    </message>
    <message>
        <source>Move base polygon back and forth</source>
        <translation>기준 다각형을 앞뒤로 이동</translation>
    </message>
    <message>
        <source>Accept first offset (Enter)</source>
        <translation>첫 번째 오프셋 적용 (Enter)</translation>
    </message>
    <message>
        <source>Pick some points to define a polygon. Double-Click to close</source>
        <translation>다각형을 정의할 점 몇 개 선택. 두 번 클릭하여 닫기</translation>
    </message>
    <message>
        <source>Select red parts to identify cleanup operations to remove. Remove operations by hitting the accept button</source>
        <translation>빨간 부분을 선택하여 제거할 정리 작업을 찾습니다. 적용 버튼을 눌러 작업을 제거합니다</translation>
    </message>
    <message>
        <source>Pick flat regions to select points</source>
        <translation>평평한 영역을 선택하여 점 선택</translation>
    </message>
    <message>
        <source>Extrude Triangles</source>
        <translation>삼각형 돌출</translation>
    </message>
    <message>
        <source>Input boundaries of the extrusion</source>
        <translation>돌출 경계 입력</translation>
    </message>
    <message>
        <source>Lower Offset</source>
        <translation>아래쪽 오프셋</translation>
    </message>
    <message>
        <source>Upper Offset</source>
        <translation>위쪽 오프셋</translation>
    </message>
    <message>
        <source>Polygon offset</source>
        <translation>다각형 오프셋</translation>
    </message>
    <message>
        <source>Offset</source>
        <translation>오프셋</translation>
    </message>
    <message>
        <source>Load occluder</source>
        <translation>가림체 불러오기</translation>
    </message>
    <message>
        <source>Selecting occluded points</source>
        <translation>가려진 점 선택 중</translation>
    </message>
</context>
<context>
    <name>CloudObject</name>
    <message>
        <source>it was saved for %1 points, the point file holds %2</source>
        <translation>%1개 포인트에 대해 저장되었지만 포인트 파일에는 %2개가 있습니다</translation>
    </message>
    <message>
        <source>it was saved for other points of the same count</source>
        <translation>같은 수의 다른 포인트에 대해 저장되었습니다</translation>
    </message>
    <message>
        <source>it names points beyond the %1 of the point file</source>
        <translation>포인트 파일의 %1개를 넘는 포인트를 가리킵니다</translation>
    </message>
    <message>
        <source>its regions hold %1 of the %2 points</source>
        <translation>영역이 %2개 포인트 중 %1개를 포함합니다</translation>
    </message>
    <message>
        <source>The region graph of %1 does not belong to its points (%2). It is set aside: all %3 points are kept, without regions; extract the planes again to get them back.</source>
        <translation>%1의 영역 그래프가 해당 포인트와 맞지 않습니다(%2). 따로 보관됩니다: %3개 포인트는 모두 영역 없이 유지됩니다. 영역을 되찾으려면 평면을 다시 추출하십시오.</translation>
    </message>
</context>
<context>
    <name>ConstructionAssets</name>
    <message>
        <source>yz-Plane | Axis = x</source>
        <translation>yz 평면 | 축 = x</translation>
    </message>
    <message>
        <source>zx-Plane | Axis = y</source>
        <translation>zx 평면 | 축 = y</translation>
    </message>
    <message>
        <source>xy-Plane | Axis = z</source>
        <translation>xy 평면 | 축 = z</translation>
    </message>
</context>
<context>
    <name>DataObject</name>
    <message>
        <source>Point Cloud</source>
        <translation>포인트 클라우드</translation>
    </message>
    <message>
        <source>Surface Model</source>
        <translation>표면 모델</translation>
    </message>
    <message>
        <source>Colored Mesh</source>
        <translation>색상 메시</translation>
    </message>
    <message>
        <source>Distance Mesh</source>
        <translation>거리 메시</translation>
    </message>
    <message>
        <source>Sketch</source>
        <translation>스케치</translation>
    </message>
    <message>
        <source>Point Model</source>
        <translation>점 모델</translation>
    </message>
    <message>
        <source>Generated Data</source>
        <translation>생성된 데이터</translation>
    </message>
    <message>
        <source>Floorplan</source>
        <translation>평면도</translation>
    </message>
    <message>
        <source>Measurements</source>
        <translation>측정</translation>
    </message>
    <message>
        <source>Mesh</source>
        <translation>메시</translation>
    </message>
    <message>
        <source>Exported to</source>
        <translation>내보낸 위치</translation>
    </message>
    <message>
        <source>Object of type %1</source>
        <translation>%1 유형의 객체</translation>
    </message>
</context>
<context>
    <name>DialogImport</name>
    <message>
        <source>Create Project</source>
        <translation>프로젝트 만들기</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Show more options</source>
        <translation>추가 옵션 표시</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>확인</translation>
    </message>
    <message>
        <source>Point Cloud</source>
        <translation>포인트 클라우드</translation>
    </message>
    <message>
        <source>Cleanup</source>
        <translation>정리</translation>
    </message>
    <message>
        <source>Density</source>
        <translation>밀도</translation>
    </message>
    <message>
        <source>Accuracy</source>
        <translation>정확도</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>유형</translation>
    </message>
    <message>
        <source>Normals</source>
        <translation>법선</translation>
    </message>
    <message>
        <source>Unit in data</source>
        <translation>데이터 단위</translation>
    </message>
    <message>
        <source>Foot Standard in data</source>
        <translation>데이터의 피트 표준</translation>
    </message>
</context>
<context>
    <name>DialogStartScreen</name>
    <message>
        <source>Get Started</source>
        <translation>시작하기</translation>
    </message>
</context>
<context>
    <name>Export</name>
    <message>
        <source>Export table</source>
        <translation>표 내보내기</translation>
    </message>
    <message>
        <source>Export Mesh</source>
        <translation>메시 내보내기</translation>
    </message>
    <message>
        <source>Export Measurements</source>
        <translation>측정 내보내기</translation>
    </message>
    <message>
        <source>Export Points</source>
        <translation>점 내보내기</translation>
    </message>
    <message>
        <source>Export Surface Model</source>
        <translation>표면 모델 내보내기</translation>
    </message>
    <message>
        <source>Export Floorplan</source>
        <translation>평면도 내보내기</translation>
    </message>
    <message>
        <source>Export Sketch</source>
        <translation>스케치 내보내기</translation>
    </message>
</context>
<context>
    <name>FPIntegrationErrors</name>
    <message>
        <source>Expecting one name for each floor element</source>
        <translation>각 층 요소마다 이름이 하나씩 필요합니다</translation>
    </message>
    <message>
        <source>Unable to handle input model with holes</source>
        <translation>구멍이 있는 입력 모델은 처리할 수 없습니다</translation>
    </message>
    <message>
        <source>Degenerated area model</source>
        <translation>퇴화된 면적 모델</translation>
    </message>
    <message>
        <source>Unable to handle room model with holes</source>
        <translation>구멍이 있는 방 모델은 처리할 수 없습니다</translation>
    </message>
    <message>
        <source>Unable to handle living-space model with holes</source>
        <translation>구멍이 있는 주거 면적 모델은 처리할 수 없습니다</translation>
    </message>
    <message>
        <source>Rooms directly connected</source>
        <translation>방이 직접 연결됨</translation>
    </message>
</context>
<context>
    <name>FileFormat</name>
    <message>
        <source>Alias / Wavefront</source>
        <translation>Alias / Wavefront</translation>
    </message>
    <message>
        <source>Object File Format</source>
        <translation>Object File Format</translation>
    </message>
    <message>
        <source>Polygon File Format</source>
        <translation>Polygon File Format</translation>
    </message>
    <message>
        <source>Stereolithography File</source>
        <translation>스테레오리소그래피 파일</translation>
    </message>
    <message>
        <source>Excel File</source>
        <translation>Excel 파일</translation>
    </message>
    <message>
        <source>Comma-separated values</source>
        <translation>쉼표로 구분된 값</translation>
    </message>
    <message>
        <source>Orthophoto as Drawing Interchange File</source>
        <translation>Drawing Interchange 파일 형식의 정사 사진</translation>
    </message>
    <message>
        <source>Geometry as Drawing Interchange File</source>
        <translation>Drawing Interchange 파일 형식의 형상</translation>
    </message>
    <message>
        <source>ASCII Point Data</source>
        <translation>ASCII 점 데이터</translation>
    </message>
    <message>
        <source>E57 File</source>
        <translation>E57 파일</translation>
    </message>
    <message>
        <source>Text file</source>
        <translation>텍스트 파일</translation>
    </message>
    <message>
        <source>Autodesk ReCap Project</source>
        <translation>Autodesk ReCap 프로젝트</translation>
    </message>
    <message>
        <source>Scalable Vector Graphics</source>
        <translation>Scalable Vector Graphics</translation>
    </message>
    <message>
        <source>Drawing Interchange File</source>
        <translation>Drawing Interchange 파일</translation>
    </message>
    <message>
        <source>WUFI Plus - Geometric Data File</source>
        <translation>WUFI Plus - 형상 데이터 파일</translation>
    </message>
</context>
<context>
    <name>FileTools</name>
    <message>
        <source>the folder is read-only</source>
        <translation>폴더가 읽기 전용입니다</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>디스크가 가득 찼습니다</translation>
    </message>
    <message>
        <source>the folder may not be written</source>
        <translation>폴더에 쓸 수 없습니다</translation>
    </message>
    <message>
        <source>the file could not be written</source>
        <translation>파일을 쓸 수 없습니다</translation>
    </message>
</context>
<context>
    <name>FileTypeFilter</name>
    <message>
        <source>All types (%1)</source>
        <translation>모든 형식 (%1)</translation>
    </message>
</context>
<context>
    <name>FloorPlan</name>
    <message>
        <source>1m Line</source>
        <translation>1m 선</translation>
    </message>
    <message>
        <source>2m Line</source>
        <translation>2m 선</translation>
    </message>
    <message>
        <source>Ceiling Line</source>
        <translation>천장 선</translation>
    </message>
    <message>
        <source>Select layout</source>
        <translation>배치 선택</translation>
    </message>
    <message>
        <source>Select 1m area</source>
        <translation>1m 면적 선택</translation>
    </message>
    <message>
        <source>Select 2m area</source>
        <translation>2m 면적 선택</translation>
    </message>
    <message>
        <source>Select ceiling area</source>
        <translation>천장 면적 선택</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>선택</translation>
    </message>
    <message>
        <source>Visualization</source>
        <translation>표시</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>합계</translation>
    </message>
    <message>
        <source>Show layout</source>
        <translation>배치 표시</translation>
    </message>
    <message>
        <source>Show area labels</source>
        <translation>면적 레이블 표시</translation>
    </message>
    <message>
        <source>Show 1m area</source>
        <translation>1m 면적 표시</translation>
    </message>
    <message>
        <source>Show 2m area</source>
        <translation>2m 면적 표시</translation>
    </message>
    <message>
        <source>Show ceiling area</source>
        <translation>천장 면적 표시</translation>
    </message>
    <message>
        <source>Show lines at sloping roof</source>
        <translation>경사 지붕의 선 표시</translation>
    </message>
    <message>
        <source>Show 1m contour points</source>
        <translation>1m 윤곽 점 표시</translation>
    </message>
    <message>
        <source>Show 2m contour points</source>
        <translation>2m 윤곽 점 표시</translation>
    </message>
    <message>
        <source>Show ceiling points</source>
        <translation>천장 점 표시</translation>
    </message>
    <message>
        <source>Show measurements</source>
        <translation>치수 표시</translation>
    </message>
    <message>
        <source>1m contour</source>
        <translation>1m 윤곽</translation>
    </message>
    <message>
        <source>2m contour</source>
        <translation>2m 윤곽</translation>
    </message>
    <message>
        <source>Ceiling contour</source>
        <translation>천장 윤곽</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>이름</translation>
    </message>
    <message>
        <source>Custom font size</source>
        <translation>사용자 지정 글꼴 크기</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>색상</translation>
    </message>
    <message>
        <source>Custom text</source>
        <translation>사용자 지정 텍스트</translation>
    </message>
    <message>
        <source>Area stamp configuration</source>
        <translation>면적 스탬프 설정</translation>
    </message>
    <message>
        <source>Area ground color</source>
        <translation>면적 바탕색</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>형식</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>축척</translation>
    </message>
    <message>
        <source>Restore Default</source>
        <translation>기본값 복원</translation>
    </message>
    <message>
        <source>Floorplan configuration</source>
        <translation>평면도 설정</translation>
    </message>
    <message>
        <source>LA</source>
        <translation>주거</translation>
    </message>
    <message>
        <source>FA</source>
        <translation>바닥</translation>
    </message>
    <message>
        <source>WA</source>
        <translation>창</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>높이</translation>
    </message>
    <message>
        <source> - (!) %1 m² at %2 m (%3% FA)</source>
        <translation> - (!) %1 m², %2 m 지점 (바닥 면적의 %3%)</translation>
    </message>
    <message>
        <source>UA</source>
        <translation>사용</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>부피</translation>
    </message>
    <message>
        <source>Walls</source>
        <translation>벽</translation>
    </message>
    <message>
        <source>Stairs</source>
        <translation>계단</translation>
    </message>
    <message>
        <source>Windows</source>
        <translation>창</translation>
    </message>
    <message>
        <source>Doors</source>
        <translation>문</translation>
    </message>
    <message>
        <source>Measurements</source>
        <translation>측정</translation>
    </message>
    <message>
        <source>Area stamps</source>
        <translation>면적 스탬프</translation>
    </message>
    <message>
        <source>Configure</source>
        <translation>설정</translation>
    </message>
    <message>
        <source>Floor area</source>
        <translation>바닥 면적</translation>
    </message>
    <message>
        <source>Usable area</source>
        <translation>사용 면적</translation>
    </message>
    <message>
        <source>Living area</source>
        <translation>주거 면적</translation>
    </message>
    <message>
        <source>Window area</source>
        <translation>창 면적</translation>
    </message>
    <message>
        <source>Warnings</source>
        <translation>경고</translation>
    </message>
    <message>
        <source>Living Area</source>
        <translation>주거 면적</translation>
    </message>
    <message>
        <source>Usable Area</source>
        <translation>사용 면적</translation>
    </message>
    <message>
        <source>Total Area</source>
        <translation>전체 면적</translation>
    </message>
    <message>
        <source>Area 1m Contour</source>
        <translation>1m 윤곽 면적</translation>
    </message>
    <message>
        <source>Area 2m Contour</source>
        <translation>2m 윤곽 면적</translation>
    </message>
    <message>
        <source>Ceiling Contour</source>
        <translation>천장 윤곽</translation>
    </message>
</context>
<context>
    <name>FloorPlanBaseConfigWidgetUI</name>
    <message>
        <source>Properties</source>
        <translation>속성</translation>
    </message>
    <message>
        <source>Influence</source>
        <translation>영향</translation>
    </message>
</context>
<context>
    <name>FloorPlanComputeGuidelines</name>
    <message>
        <source>Import *.ini file with different guidelines.</source>
        <translation>여러 지침이 담긴 *.ini 파일을 가져옵니다.</translation>
    </message>
    <message>
        <source>Each section [SECTION_NAME] must contain the respective parameters.</source>
        <translation>각 섹션 [SECTION_NAME]에는 해당 매개변수가 있어야 합니다.</translation>
    </message>
    <message>
        <source>Example file with two guidelines</source>
        <translation>지침 두 개가 있는 예제 파일</translation>
    </message>
</context>
<context>
    <name>FloorPlanComputeGuidelinesWidgetUI</name>
    <message>
        <source>Compute Guideline</source>
        <translation>지침 계산</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>가져오기</translation>
    </message>
</context>
<context>
    <name>FloorPlanEditor</name>
    <message>
        <source>Error</source>
        <translation>오류</translation>
    </message>
    <message>
        <source>Expecting two anti-parallel polyline clusters.</source>
        <translation>서로 반대 방향인 폴리라인 묶음 두 개가 필요합니다.</translation>
    </message>
    <message>
        <source>Override measured wall thickness?</source>
        <translation>측정된 벽 두께를 덮어쓰시겠습니까?</translation>
    </message>
    <message>
        <source>Wall thickness:</source>
        <translation>벽 두께:</translation>
    </message>
</context>
<context>
    <name>FloorPlanReportWidget</name>
    <message>
        <source>Total</source>
        <translation>합계</translation>
    </message>
    <message>
        <source>Living Area</source>
        <translation>주거 면적</translation>
    </message>
    <message>
        <source>Usable Area</source>
        <translation>사용 면적</translation>
    </message>
    <message>
        <source>Total Area</source>
        <translation>전체 면적</translation>
    </message>
    <message>
        <source>Area 1m Contour</source>
        <translation>1m 윤곽 면적</translation>
    </message>
    <message>
        <source>Area 2m Contour</source>
        <translation>2m 윤곽 면적</translation>
    </message>
    <message>
        <source>Ceiling Contour</source>
        <translation>천장 윤곽</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>부피</translation>
    </message>
</context>
<context>
    <name>GeoCoordStatisticWidget</name>
    <message>
        <source>Save Report</source>
        <translation>보고서 저장</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>닫기</translation>
    </message>
</context>
<context>
    <name>GeoCoordTargetDeleteDialog</name>
    <message>
        <source>Do you want to remove or reset target &apos;%1&apos;?</source>
        <translation>타깃 &apos;%1&apos;을(를) 제거하거나 초기화하시겠습니까?</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>초기화</translation>
    </message>
    <message>
        <source>Removes the detected or manual picked correspondence. Target will not be used.</source>
        <translation>검출되거나 수동으로 선택한 대응을 제거합니다. 타깃은 사용되지 않습니다.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>제거</translation>
    </message>
    <message>
        <source>Deletes the target from the list.</source>
        <translation>목록에서 타깃을 삭제합니다.</translation>
    </message>
    <message>
        <source>Remove or reset target</source>
        <translation>타깃 제거 또는 초기화</translation>
    </message>
</context>
<context>
    <name>GeoCoordWidgetUI</name>
    <message>
        <source>Add</source>
        <translation>추가</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>가져오기</translation>
    </message>
    <message>
        <source>Detect</source>
        <translation>검출</translation>
    </message>
    <message>
        <source>Emphasize</source>
        <translation>강조</translation>
    </message>
</context>
<context>
    <name>GeoTargetInputDialog</name>
    <message>
        <source>Georeferenced Target</source>
        <translation>지리 참조 타깃</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
</context>
<context>
    <name>GeoTargetInputDialogUI</name>
    <message>
        <source>Dialog</source>
        <translation>대화 상자</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>이름</translation>
    </message>
    <message>
        <source>UTM - Coordinates</source>
        <translation>UTM 좌표</translation>
    </message>
    <message>
        <source>Easting</source>
        <translation>동거</translation>
    </message>
    <message>
        <source>Northing</source>
        <translation>북거</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>높이</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>속성</translation>
    </message>
    <message>
        <source>Weight</source>
        <translation>가중치</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>유형</translation>
    </message>
    <message>
        <source>Diameter</source>
        <translation>지름</translation>
    </message>
</context>
<context>
    <name>GeoreferencedTarget</name>
    <message>
        <source>Manual</source>
        <translation>수동</translation>
    </message>
    <message>
        <source>Sphere</source>
        <translation>구</translation>
    </message>
    <message>
        <source>Checkerboard</source>
        <translation>체커보드</translation>
    </message>
</context>
<context>
    <name>GeoreferencedTargetVec</name>
    <message>
        <source>Import files with georeferenced targets.</source>
        <translation>지리 참조 타깃이 담긴 파일을 가져옵니다.</translation>
    </message>
    <message>
        <source>Targets can be &apos;Manual&apos; or &apos;Sphere&apos;.</source>
        <translation>타깃은 &apos;Manual&apos; 또는 &apos;Sphere&apos;일 수 있습니다.</translation>
    </message>
    <message>
        <source>Each line must be formatted according to</source>
        <translation>각 줄의 형식은 다음과 같아야 합니다</translation>
    </message>
    <message>
        <source>Example with a standard sphere (0.145m), a sphere with diameter=0.1m and a manual position with weight 0.5:</source>
        <translation>표준 구(0.145m), 지름 0.1m인 구, 가중치 0.5인 수동 위치의 예:</translation>
    </message>
</context>
<context>
    <name>GeoreferencedTransformation</name>
    <message>
        <source>Target</source>
        <translation>타깃</translation>
    </message>
    <message>
        <source>Not detected</source>
        <translation>검출되지 않음</translation>
    </message>
    <message>
        <source>Manually picked</source>
        <translation>수동으로 선택함</translation>
    </message>
    <message numerus="yes">
        <source>Detected in %n scan(s)</source>
        <translation>
            <numerusform>%n개 스캔에서 검출됨</numerusform>
        </translation>
    </message>
    <message>
        <source>Average error</source>
        <translation>평균 오차</translation>
    </message>
    <message>
        <source>Maximum error</source>
        <translation>최대 오차</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>결과</translation>
    </message>
    <message>
        <source>Inliers</source>
        <translation>인라이어</translation>
    </message>
    <message>
        <source>Deviation</source>
        <translation>편차</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>오류</translation>
    </message>
</context>
<context>
    <name>HudMultiSelectWidget</name>
    <message>
        <source>Labels</source>
        <translation>레이블</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Tessarel</source>
        <translation>Tessarel</translation>
    </message>
    <message>
        <source>Modelling</source>
        <translation>모델링</translation>
    </message>
    <message>
        <source>Add new planar surface polygons (A)</source>
        <translation>새 평면 표면 다각형 추가 (A)</translation>
    </message>
    <message>
        <source>A</source>
        <translation>A</translation>
    </message>
    <message>
        <source>Add new 3D points</source>
        <translation>새 3D 점 추가</translation>
    </message>
    <message>
        <source>Intersect two surface polygons (I)</source>
        <translation>두 표면 다각형 교차 (I)</translation>
    </message>
    <message>
        <source>I</source>
        <translation>I</translation>
    </message>
    <message>
        <source>Extrude an existing surface polygon (E)</source>
        <translation>기존 표면 다각형 돌출 (E)</translation>
    </message>
    <message>
        <source>E</source>
        <translation>E</translation>
    </message>
    <message>
        <source>Move vertices of surface polygons (M)</source>
        <translation>표면 다각형의 꼭짓점 이동 (M)</translation>
    </message>
    <message>
        <source>M</source>
        <translation>M</translation>
    </message>
    <message>
        <source>Split edges of surface polygons (S)</source>
        <translation>표면 다각형의 모서리 분할 (S)</translation>
    </message>
    <message>
        <source>S</source>
        <translation>S</translation>
    </message>
    <message>
        <source>Model special elements like doors and windows</source>
        <translation>문과 창 같은 특수 요소 모델링</translation>
    </message>
    <message>
        <source>Generate</source>
        <translation>생성</translation>
    </message>
    <message>
        <source>Generate a 2D Sketch by projecting the faces of the selected surface elements</source>
        <translation>선택한 표면 요소의 면을 투영하여 2D 스케치 생성</translation>
    </message>
    <message>
        <source>Generate a 2D Sketch by intersecting a plane with existing surface elements</source>
        <translation>평면과 기존 표면 요소의 교차로 2D 스케치 생성</translation>
    </message>
    <message>
        <source>Generate a 2D Sketch by intersecting a plane with the point cloud</source>
        <translation>평면과 포인트 클라우드의 교차로 2D 스케치 생성</translation>
    </message>
    <message>
        <source>Measurement</source>
        <translation>측정</translation>
    </message>
    <message>
        <source>Measure distances and angles between objects</source>
        <translation>객체 사이의 거리와 각도 측정</translation>
    </message>
    <message>
        <source>Generate a textured mesh to visualize the deviation between model and point cloud</source>
        <translation>모델과 포인트 클라우드의 편차를 보여 주는 텍스처 메시 생성</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>도움말</translation>
    </message>
    <message>
        <source>File</source>
        <translation>파일</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>내보내기</translation>
    </message>
    <message>
        <source>Load recent project</source>
        <translation>최근 프로젝트 열기</translation>
    </message>
    <message>
        <source>Load Recent</source>
        <translation>최근 항목</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>편집</translation>
    </message>
    <message>
        <source>View</source>
        <translation>보기</translation>
    </message>
    <message>
        <source>Point Cloud Colors</source>
        <translation>포인트 클라우드 색상</translation>
    </message>
    <message>
        <source>Bounding Box</source>
        <translation>경계 상자</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>종료</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>만들기</translation>
    </message>
    <message>
        <source>Create new project</source>
        <translation>새 프로젝트 만들기</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>열기</translation>
    </message>
    <message>
        <source>Load existing project</source>
        <translation>기존 프로젝트 열기</translation>
    </message>
    <message>
        <source>About</source>
        <translation>정보</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>실행 취소</translation>
    </message>
    <message>
        <source>Undo last modelling step</source>
        <translation>마지막 모델링 단계 실행 취소</translation>
    </message>
    <message>
        <source>Ctrl+Z</source>
        <translation>Ctrl+Z</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>다시 실행</translation>
    </message>
    <message>
        <source>Redo last modelling step</source>
        <translation>마지막 모델링 단계 다시 실행</translation>
    </message>
    <message>
        <source>Ctrl+Y</source>
        <translation>Ctrl+Y</translation>
    </message>
    <message>
        <source>Show Scan-Positions</source>
        <translation>스캔 위치 표시</translation>
    </message>
    <message>
        <source>Show / Hide Scan-Positions</source>
        <translation>스캔 위치 표시/숨기기</translation>
    </message>
    <message>
        <source>P</source>
        <translation>P</translation>
    </message>
    <message>
        <source>Inspect</source>
        <translation>검사</translation>
    </message>
    <message>
        <source>Inspect generated 3D Model</source>
        <translation>생성된 3D 모델 검사</translation>
    </message>
    <message>
        <source>V</source>
        <translation>V</translation>
    </message>
    <message>
        <source>Show Coordinate System</source>
        <translation>좌표계 표시</translation>
    </message>
    <message>
        <source>Show / Hide Coordinate System</source>
        <translation>좌표계 표시/숨기기</translation>
    </message>
    <message>
        <source>C</source>
        <translation>C</translation>
    </message>
    <message>
        <source>Coordinate System</source>
        <translation>좌표계</translation>
    </message>
    <message>
        <source>Define a coordinate system for generated meshes and sketches.</source>
        <translation>생성된 메시와 스케치의 좌표계를 정의합니다.</translation>
    </message>
    <message>
        <source>Highlight Regions</source>
        <translation>영역 강조</translation>
    </message>
    <message>
        <source>Planar regions are visualized in separate colors</source>
        <translation>평면 영역을 서로 다른 색으로 표시</translation>
    </message>
    <message>
        <source>F2</source>
        <translation>F2</translation>
    </message>
    <message>
        <source>True Colors</source>
        <translation>실제 색상</translation>
    </message>
    <message>
        <source>Uses point colors to colorize point cloud</source>
        <translation>점 색상으로 포인트 클라우드 채색</translation>
    </message>
    <message>
        <source>F3</source>
        <translation>F3</translation>
    </message>
    <message>
        <source>Plain White</source>
        <translation>흰색</translation>
    </message>
    <message>
        <source>Plain white and shaded point cloud</source>
        <translation>흰색 음영 포인트 클라우드</translation>
    </message>
    <message>
        <source>F1</source>
        <translation>F1</translation>
    </message>
    <message>
        <source>Toggle Overview</source>
        <translation>개요 전환</translation>
    </message>
    <message>
        <source>Zoom out / Dive into Scene</source>
        <translation>축소 / 장면으로 들어가기</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Space</translation>
    </message>
    <message>
        <source>Nearest Scan-Position</source>
        <translation>가장 가까운 스캔 위치</translation>
    </message>
    <message>
        <source>Fly to nearest Scan-Position</source>
        <translation>가장 가까운 스캔 위치로 이동</translation>
    </message>
    <message>
        <source>N</source>
        <translation>N</translation>
    </message>
    <message>
        <source>Show Log</source>
        <translation>로그 보기</translation>
    </message>
    <message>
        <source>Show session log or previous logs</source>
        <translation>현재 세션 로그 또는 이전 로그 보기</translation>
    </message>
    <message>
        <source>Add Construction Plane</source>
        <translation>구성 평면 추가</translation>
    </message>
    <message>
        <source>Construct planes for modeling and measurements</source>
        <translation>모델링과 측정을 위한 평면 구성</translation>
    </message>
    <message>
        <source>Area Report</source>
        <translation>면적 보고서</translation>
    </message>
    <message>
        <source>Create a table listing the areas of the modelled surfaces.</source>
        <translation>모델링된 표면의 면적 목록 표를 만듭니다.</translation>
    </message>
    <message>
        <source>Set Snapshot Filename</source>
        <translation>스냅샷 파일 이름 설정</translation>
    </message>
    <message>
        <source>Set the base name of the snapshot image. Snapshots then have consecutive numbers.</source>
        <translation>스냅샷 이미지의 기본 이름을 설정합니다. 스냅샷에는 연속 번호가 붙습니다.</translation>
    </message>
    <message>
        <source>Take Snapshot</source>
        <translation>스냅샷 찍기</translation>
    </message>
    <message>
        <source>Take a snapshot and store it as specified by the filename.</source>
        <translation>스냅샷을 찍어 지정한 파일 이름으로 저장합니다.</translation>
    </message>
    <message>
        <source>F5</source>
        <translation>F5</translation>
    </message>
    <message>
        <source>Show Invalid Panorama Pixels</source>
        <translation>잘못된 파노라마 픽셀 표시</translation>
    </message>
    <message>
        <source>Highlight pixels not lying on originally scanned geometry. Such pixels usually show ghosting or parallax artifacts.</source>
        <translation>원래 스캔된 형상 위에 있지 않은 픽셀을 강조합니다. 이런 픽셀에는 대개 잔상이나 시차 오류가 보입니다.</translation>
    </message>
    <message>
        <source>Projection Mode</source>
        <translation>투영 모드</translation>
    </message>
    <message>
        <source>O</source>
        <translation>O</translation>
    </message>
    <message>
        <source>Backface Culling</source>
        <translation>뒷면 제거</translation>
    </message>
    <message>
        <source>Hide surfaces seen from behind</source>
        <translation>뒤에서 보이는 면 숨기기</translation>
    </message>
    <message>
        <source>Point Cloud</source>
        <translation>포인트 클라우드</translation>
    </message>
    <message>
        <source>Save merged point cloud</source>
        <translation>병합된 포인트 클라우드 저장</translation>
    </message>
    <message>
        <source>Floorplan</source>
        <translation>평면도</translation>
    </message>
    <message>
        <source>Derive Floorplan from 3D model</source>
        <translation>3D 모델에서 평면도 생성</translation>
    </message>
    <message>
        <source>Dense Surface Mesh</source>
        <translation>조밀한 표면 메시</translation>
    </message>
    <message>
        <source>Generate a dense surface mesh from visible point cloud</source>
        <translation>보이는 포인트 클라우드로 조밀한 표면 메시 생성</translation>
    </message>
    <message>
        <source>Colorize Surfaces</source>
        <translation>표면 채색</translation>
    </message>
    <message>
        <source>Generate a textured mesh by projecting the colored point cloud onto the modeled surfaces</source>
        <translation>색상 포인트 클라우드를 모델링된 표면에 투영하여 텍스처 메시 생성</translation>
    </message>
    <message>
        <source>Labels</source>
        <translation>레이블</translation>
    </message>
    <message>
        <source>Edit user defined labels</source>
        <translation>사용자 정의 레이블 편집</translation>
    </message>
    <message>
        <source>Living Space Report</source>
        <translation>주거 면적 보고서</translation>
    </message>
    <message>
        <source>Save Living Space Reports from multiple Floorplans</source>
        <translation>여러 평면도의 주거 면적 보고서 저장</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>설정</translation>
    </message>
    <message>
        <source>Change global application settings</source>
        <translation>전역 응용 프로그램 설정 변경</translation>
    </message>
    <message>
        <source>Axis aligned</source>
        <translation>축 정렬</translation>
    </message>
    <message>
        <source>Compute an axis aligned bounding box from visible points</source>
        <translation>보이는 점으로 축 정렬 경계 상자 계산</translation>
    </message>
    <message>
        <source>Object oriented</source>
        <translation>객체 방향</translation>
    </message>
    <message>
        <source>Compute an object oriented bounding box from visible points</source>
        <translation>보이는 점으로 객체 방향 경계 상자 계산</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>지원</translation>
    </message>
    <message>
        <source>User Manual</source>
        <translation>사용자 설명서</translation>
    </message>
    <message>
        <source>Visit the user manual website</source>
        <translation>사용자 설명서 웹사이트 방문</translation>
    </message>
    <message>
        <source>Intensities</source>
        <translation>강도</translation>
    </message>
    <message>
        <source>Uses point intensities to colorize point cloud</source>
        <translation>점 강도로 포인트 클라우드 채색</translation>
    </message>
    <message>
        <source>F4</source>
        <translation>F4</translation>
    </message>
</context>
<context>
    <name>ModelingElementConfigWidgetUI</name>
    <message>
        <source>Doors</source>
        <translation>문</translation>
    </message>
    <message>
        <source>Windows</source>
        <translation>창</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>유형</translation>
    </message>
    <message>
        <source>Walls</source>
        <translation>벽</translation>
    </message>
    <message>
        <source>Fix Depth</source>
        <translation>깊이 고정</translation>
    </message>
    <message>
        <source>Fix Width</source>
        <translation>너비 고정</translation>
    </message>
    <message>
        <source>Attached</source>
        <translation>부착됨</translation>
    </message>
    <message>
        <source>Opening</source>
        <translation>개구부</translation>
    </message>
    <message>
        <source>Angle: </source>
        <translation>각도: </translation>
    </message>
    <message>
        <source>°</source>
        <translation>°</translation>
    </message>
    <message>
        <source>Inwards</source>
        <translation>안쪽으로</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>기본값</translation>
    </message>
    <message>
        <source>Dormer</source>
        <translation>도머</translation>
    </message>
    <message>
        <source>Parts</source>
        <translation>부품</translation>
    </message>
    <message>
        <source>Hold down Ctrl to place the element at multiple sides</source>
        <translation>Ctrl 키를 누른 채로 여러 면에 요소 배치</translation>
    </message>
    <message>
        <source>Sliding door</source>
        <translation>미닫이문</translation>
    </message>
    <message>
        <source>Lifting sliding door</source>
        <translation>리프트 슬라이딩 도어</translation>
    </message>
    <message>
        <source>Garage door</source>
        <translation>차고 문</translation>
    </message>
</context>
<context>
    <name>ModelingElements</name>
    <message>
        <source>Left</source>
        <translation>왼쪽</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>아래</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>오른쪽</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>위</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>뒤</translation>
    </message>
    <message>
        <source>Drag a side and move it to a planar region</source>
        <translation>한 면을 끌어 평면 영역으로 이동</translation>
    </message>
    <message>
        <source>Drag free in polygon direction</source>
        <translation>다각형 방향으로 자유롭게 끌기</translation>
    </message>
    <message>
        <source>Drag free in direction orthogonal to interface</source>
        <translation>접합면에 수직인 방향으로 자유롭게 끌기</translation>
    </message>
    <message>
        <source>Undefined sides</source>
        <translation>정의되지 않은 면</translation>
    </message>
    <message numerus="yes">
        <source>Select %n wall(s) adjacent to the door</source>
        <translation>
            <numerusform>문에 인접한 벽 %n개 선택</numerusform>
        </translation>
    </message>
    <message>
        <source>Drag the front-facing side close to a door-frame and drop it</source>
        <translation>앞면을 문틀 가까이 끌어다 놓기</translation>
    </message>
    <message>
        <source>Select a wall adjacent to the window</source>
        <translation>창에 인접한 벽 선택</translation>
    </message>
    <message>
        <source>Drag the front-facing side close to a window-frame and drop it</source>
        <translation>앞면을 창틀 가까이 끌어다 놓기</translation>
    </message>
    <message>
        <source>The opening reaches past the wall&apos;s edge (%1) and would cut the wall apart.</source>
        <translation>개구부가 벽의 가장자리를 넘어가며(%1) 벽을 둘로 나누게 됩니다.</translation>
    </message>
    <message>
        <source>Drag that side onto the opening&apos;s frame in the scan (with Control along its normal), then accept again.</source>
        <translation>그 면을 스캔에서 개구부의 틀 위로 끌어 놓은 다음(Ctrl을 누르면 법선 방향으로) 다시 수락하십시오.</translation>
    </message>
    <message>
        <source>The wall does not take the opening.</source>
        <translation>벽이 개구부를 받아들이지 않습니다.</translation>
    </message>
    <message>
        <source>Drag the front into the opening again, seen straight on, and check that every side lies on the frame, then accept again.</source>
        <translation>정면에서 본 상태로 앞면을 개구부 안으로 다시 끌어 놓고 모든 면이 틀 위에 있는지 확인한 다음 다시 수락하십시오.</translation>
    </message>
    <message>
        <source>A chosen wall is no longer in the model. Choose the walls again.</source>
        <translation>선택한 벽이 더 이상 모델에 없습니다. 벽을 다시 선택하십시오.</translation>
    </message>
    <message>
        <source>Not every wall of the opening is chosen. Choose the missing wall, then accept again.</source>
        <translation>개구부의 벽이 모두 선택되지 않았습니다. 빠진 벽을 선택한 다음 다시 수락하십시오.</translation>
    </message>
    <message>
        <source>A side of the opening has no area (%1).</source>
        <translation>개구부의 한 면에 면적이 없습니다(%1).</translation>
    </message>
</context>
<context>
    <name>MultiSelectBox</name>
    <message>
        <source>Search</source>
        <translation>검색</translation>
    </message>
    <message>
        <source>New</source>
        <translation>새로 만들기</translation>
    </message>
</context>
<context>
    <name>MultiSelectBoxUI</name>
    <message>
        <source>Title</source>
        <translation>제목</translation>
    </message>
    <message>
        <source>Header</source>
        <translation>머리글</translation>
    </message>
</context>
<context>
    <name>OverlayHeightField</name>
    <message>
        <source>Create</source>
        <translation>만들기</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>점</translation>
    </message>
    <message>
        <source>Surface</source>
        <translation>표면</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>부피</translation>
    </message>
    <message>
        <source>Sampling size</source>
        <translation>샘플링 크기</translation>
    </message>
    <message>
        <source>Tracing direction</source>
        <translation>추적 방향</translation>
    </message>
    <message>
        <source>Front and Back</source>
        <translation>앞면과 뒷면</translation>
    </message>
    <message>
        <source>Front</source>
        <translation>앞면</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>뒤</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>확인</translation>
    </message>
</context>
<context>
    <name>OverlayMeshGeneration</name>
    <message>
        <source>Target edge length</source>
        <translation>목표 모서리 길이</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>확인</translation>
    </message>
</context>
<context>
    <name>OverlayModelIntersection</name>
    <message>
        <source>Project to</source>
        <translation>투영 대상</translation>
    </message>
    <message>
        <source>Define the 3D location of the projection plane. It can be the selected base plane or plane used to cut the model.</source>
        <translation>투영 평면의 3D 위치를 정의합니다. 선택한 기준 평면이나 모델을 자르는 평면을 사용할 수 있습니다.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>확인</translation>
    </message>
</context>
<context>
    <name>OverlayOrthoPhoto</name>
    <message>
        <source>Create</source>
        <translation>만들기</translation>
    </message>
    <message>
        <source>Orthophoto</source>
        <translation>정사 사진</translation>
    </message>
    <message>
        <source>2D Point Samples</source>
        <translation>2D 점 샘플</translation>
    </message>
    <message>
        <source>2D Lines</source>
        <translation>2D 선</translation>
    </message>
    <message>
        <source>Project to</source>
        <translation>투영 대상</translation>
    </message>
    <message>
        <source>Define the 3D location of the projection plane. It can be the selected base plane or the lower or upper bound.</source>
        <translation>투영 평면의 3D 위치를 정의합니다. 선택한 기준 평면이나 아래쪽 또는 위쪽 경계를 사용할 수 있습니다.</translation>
    </message>
    <message>
        <source>Coloring</source>
        <translation>색상 지정</translation>
    </message>
    <message>
        <source>True Colors</source>
        <translation>실제 색상</translation>
    </message>
    <message>
        <source>Intensities</source>
        <translation>강도</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>해상도</translation>
    </message>
    <message>
        <source>At 500 pixel per meter each pixel has a size of 2 by 2 millimeters</source>
        <translation>미터당 500픽셀이면 각 픽셀의 크기는 2 x 2밀리미터입니다</translation>
    </message>
    <message>
        <source> pixel per meter</source>
        <translation> 픽셀/미터</translation>
    </message>
    <message>
        <source>Point density</source>
        <translation>점 밀도</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>확인</translation>
    </message>
</context>
<context>
    <name>PointCloudImport</name>
    <message>
        <source>Only one registration project can be imported at a time.</source>
        <translation>정합 프로젝트는 한 번에 하나만 가져올 수 있습니다.</translation>
    </message>
    <message>
        <source>the file holds no scans</source>
        <translation>파일에 스캔이 없습니다</translation>
    </message>
    <message>
        <source>the project could not be opened</source>
        <translation>프로젝트를 열 수 없습니다</translation>
    </message>
    <message>
        <source>the scan could not be opened</source>
        <translation>스캔을 열 수 없습니다</translation>
    </message>
    <message>
        <source>the file could not be read</source>
        <translation>파일을 읽을 수 없습니다</translation>
    </message>
    <message>
        <source>files of this type cannot be imported</source>
        <translation>이 유형의 파일은 가져올 수 없습니다</translation>
    </message>
    <message>
        <source>Unable to read: %1</source>
        <translation>읽을 수 없음: %1</translation>
    </message>
</context>
<context>
    <name>Progress</name>
    <message>
        <source>Memory</source>
        <translation>메모리</translation>
    </message>
    <message>
        <source>Estimated remaining time</source>
        <translation>예상 남은 시간</translation>
    </message>
    <message>
        <source>Step %1 / %2: </source>
        <translation>단계 %1 / %2: </translation>
    </message>
    <message>
        <source>Computing height fields</source>
        <translation>높이 필드 계산 중</translation>
    </message>
    <message>
        <source>Prepare rendering</source>
        <translation>렌더링 준비 중</translation>
    </message>
    <message>
        <source>Rendering</source>
        <translation>렌더링 중</translation>
    </message>
    <message>
        <source>Compute surface mesh</source>
        <translation>표면 메시 계산</translation>
    </message>
    <message>
        <source>Extracting planes</source>
        <translation>평면 추출 중</translation>
    </message>
    <message>
        <source>Compute Contour Lines</source>
        <translation>등고선 계산</translation>
    </message>
    <message>
        <source>Reading data</source>
        <translation>데이터 읽는 중</translation>
    </message>
    <message>
        <source>Merging data</source>
        <translation>데이터 병합 중</translation>
    </message>
    <message>
        <source>Project to raster</source>
        <translation>래스터에 투영</translation>
    </message>
    <message numerus="yes">
        <source>%n hour(s)</source>
        <translation>
            <numerusform>%n시간</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n minute(s)</source>
        <translation>
            <numerusform>%n분</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n second(s)</source>
        <translation>
            <numerusform>%n초</numerusform>
        </translation>
    </message>
    <message>
        <source>Project to plane</source>
        <translation>평면에 투영</translation>
    </message>
    <message>
        <source>Collecting high-resolution data</source>
        <translation>고해상도 데이터 수집 중</translation>
    </message>
    <message>
        <source>Loading project</source>
        <translation>프로젝트 불러오는 중</translation>
    </message>
    <message>
        <source>Parsing ptx file</source>
        <translation>PTX 파일 분석 중</translation>
    </message>
    <message>
        <source>Loading xyz file</source>
        <translation>XYZ 파일 불러오는 중</translation>
    </message>
    <message>
        <source>Normal estimate</source>
        <translation>법선 추정</translation>
    </message>
    <message>
        <source>Searching exposure bias</source>
        <translation>노출 편향 찾는 중</translation>
    </message>
    <message>
        <source>Init graph</source>
        <translation>그래프 초기화</translation>
    </message>
    <message>
        <source>Labeling</source>
        <translation>레이블 지정</translation>
    </message>
    <message>
        <source>Optimizing polylines</source>
        <translation>폴리라인 최적화 중</translation>
    </message>
    <message>
        <source>Computing normals</source>
        <translation>법선 계산 중</translation>
    </message>
    <message>
        <source>Project Points</source>
        <translation>점 투영</translation>
    </message>
    <message>
        <source>Filtering</source>
        <translation>필터링</translation>
    </message>
    <message>
        <source>Clipping</source>
        <translation>자르기</translation>
    </message>
    <message>
        <source>Computing Mesh to Cloud Distances</source>
        <translation>메시와 클라우드 간 거리 계산 중</translation>
    </message>
    <message>
        <source>Texturing</source>
        <translation>텍스처 입히기</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>Cancelling ...</source>
        <translation>취소하는 중 ...</translation>
    </message>
</context>
<context>
    <name>QGLViewerWidget</name>
    <message>
        <source>Error loading GL functions</source>
        <translation>GL 함수 불러오기 오류</translation>
    </message>
    <message>
        <source>Could not load OpenGL functions for this machine. Have you installed all the appropriate drivers for the GPU?</source>
        <translation>이 컴퓨터에서 OpenGL 함수를 불러올 수 없습니다. GPU에 맞는 드라이버를 모두 설치했습니까?</translation>
    </message>
</context>
<context>
    <name>QMessageBox</name>
    <message>
        <source>Current OpenGL version: %1.%2 should be &gt;= 3.3</source>
        <translation>현재 OpenGL 버전: %1.%2, 3.3 이상이어야 합니다</translation>
    </message>
    <message>
        <source>You can proceed, but this might cause visualization problems</source>
        <translation>계속할 수 있지만 화면 표시 문제가 생길 수 있습니다</translation>
    </message>
    <message>
        <source>System does not meet recommended requirements.</source>
        <translation>시스템이 권장 요구 사항을 충족하지 않습니다.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Confirm Deletion</source>
        <translation>삭제 확인</translation>
    </message>
</context>
<context>
    <name>ReCap</name>
    <message>
        <source>Autodesk ReCap files (.rcp, .rcs) cannot be used: this installation has no Autodesk ReCap support.</source>
        <translation>Autodesk ReCap 파일(.rcp, .rcs)을 사용할 수 없습니다: 이 설치에는 Autodesk ReCap 지원이 없습니다.</translation>
    </message>
</context>
<context>
    <name>RegistrationStatisticsWidgetUI</name>
    <message>
        <source>Fly to previous large error</source>
        <translation>이전 큰 오차로 이동</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Large Errors</source>
        <translation>큰 오차</translation>
    </message>
    <message>
        <source>Fly to next large error</source>
        <translation>다음 큰 오차로 이동</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>업데이트</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>보고서</translation>
    </message>
</context>
<context>
    <name>ReportPage</name>
    <message>
        <source>Close</source>
        <translation>닫기</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>내보내기</translation>
    </message>
</context>
<context>
    <name>SettingsConfigWidget</name>
    <message>
        <source>Settings</source>
        <translation>설정</translation>
    </message>
    <message>
        <source>Navigation</source>
        <translation>탐색</translation>
    </message>
    <message>
        <source>Orientation Gizmo</source>
        <translation>방향 표시기</translation>
    </message>
    <message>
        <source>Default Rotation</source>
        <translation>기본 회전</translation>
    </message>
    <message>
        <source>Reverse Mousewheel</source>
        <translation>마우스 휠 반전</translation>
    </message>
    <message>
        <source>Language and Metric</source>
        <translation>언어 및 단위</translation>
    </message>
    <message>
        <source>Switch to</source>
        <translation>변경할 언어</translation>
    </message>
    <message>
        <source>Unit of length</source>
        <translation>길이 단위</translation>
    </message>
    <message>
        <source>Foot Standard</source>
        <translation>피트 표준</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>닫기</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>적용</translation>
    </message>
</context>
<context>
    <name>SurfaceElement</name>
    <message>
        <source>Unable to add single, primary boundary</source>
        <translation>단일 기본 경계를 추가할 수 없습니다</translation>
    </message>
    <message>
        <source>Degenerated primary polygon</source>
        <translation>퇴화된 기본 다각형</translation>
    </message>
    <message>
        <source>Unable to merge secondary into primary boundary</source>
        <translation>보조 경계를 기본 경계에 병합할 수 없습니다</translation>
    </message>
    <message>
        <source>Separating primary boundary into two components not supported</source>
        <translation>기본 경계를 두 부분으로 나누는 것은 지원되지 않습니다</translation>
    </message>
    <message>
        <source>Unable to triangulate this configuration.</source>
        <translation>이 구성은 삼각 분할할 수 없습니다.</translation>
    </message>
    <message>
        <source>Separating primary boundary into multiple components not supported</source>
        <translation>기본 경계를 여러 부분으로 나누는 것은 지원되지 않습니다</translation>
    </message>
</context>
<context>
    <name>UnitConverter</name>
    <message>
        <source>m</source>
        <translation>m</translation>
    </message>
    <message>
        <source>sqm</source>
        <translation>m2</translation>
    </message>
    <message>
        <source>cqm</source>
        <translation>m3</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>sq. cm.</source>
        <translation>cm2</translation>
    </message>
    <message>
        <source>cu. cm.</source>
        <translation>cm3</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>sq. mm.</source>
        <translation>mm2</translation>
    </message>
    <message>
        <source>cu. mm.</source>
        <translation>mm3</translation>
    </message>
    <message>
        <source>ft</source>
        <translation>ft</translation>
    </message>
    <message>
        <source>sq. ft.</source>
        <translation>ft2</translation>
    </message>
    <message>
        <source>cu. ft.</source>
        <translation>ft3</translation>
    </message>
    <message>
        <source>in</source>
        <translation>in</translation>
    </message>
    <message>
        <source>sq. in.</source>
        <translation>in2</translation>
    </message>
    <message>
        <source>cu. in.</source>
        <translation>in3</translation>
    </message>
    <message>
        <source>Meter</source>
        <translation>미터</translation>
    </message>
    <message>
        <source>Centimeter</source>
        <translation>센티미터</translation>
    </message>
    <message>
        <source>Millimeter</source>
        <translation>밀리미터</translation>
    </message>
    <message>
        <source>Foot</source>
        <translation>피트</translation>
    </message>
    <message>
        <source>Inch</source>
        <translation>인치</translation>
    </message>
    <message>
        <source>Foot and Inch</source>
        <translation>피트와 인치</translation>
    </message>
    <message>
        <source>International</source>
        <translation>국제</translation>
    </message>
    <message>
        <source>US Survey</source>
        <translation>미국 측량</translation>
    </message>
</context>
<context>
    <name>Xol::AreaReportWidget</name>
    <message>
        <source>Step 1: Check Labels to include types</source>
        <translation>1단계: 포함할 유형의 레이블 선택</translation>
    </message>
    <message>
        <source>Step 2: Differentiate disjoint areas</source>
        <translation>2단계: 분리된 면적 구분</translation>
    </message>
    <message>
        <source>Step 3: Export the report</source>
        <translation>3단계: 보고서 내보내기</translation>
    </message>
    <message>
        <source>Areas are not disjoint</source>
        <translation>면적이 서로 분리되어 있지 않습니다</translation>
    </message>
    <message>
        <source>The report cannot be created. Detected surface with multiple selected labels.</source>
        <translation>보고서를 만들 수 없습니다. 여러 레이블이 선택된 표면이 있습니다.</translation>
    </message>
</context>
<context>
    <name>Xol::AreaStampDialog</name>
    <message>
        <source>Choose</source>
        <translation>선택</translation>
    </message>
</context>
<context>
    <name>Xol::CameraModifierPositionTarget</name>
    <message>
        <source>Rotate around camera. Click to set target.</source>
        <translation>카메라를 중심으로 회전. 클릭하여 타깃 설정.</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>확대/축소</translation>
    </message>
    <message>
        <source>Release: Target Mode</source>
        <translation>놓기: 타깃 모드</translation>
    </message>
    <message>
        <source>Hold: Target Mode</source>
        <translation>누르기: 타깃 모드</translation>
    </message>
    <message>
        <source>Rotate around target. Click to set target.</source>
        <translation>타깃을 중심으로 회전. 클릭하여 타깃 설정.</translation>
    </message>
    <message>
        <source>Move to target</source>
        <translation>타깃으로 이동</translation>
    </message>
    <message>
        <source>Hold: Panorama Mode</source>
        <translation>누르기: 파노라마 모드</translation>
    </message>
    <message>
        <source>Release: Panorama Mode</source>
        <translation>놓기: 파노라마 모드</translation>
    </message>
    <message>
        <source>Move sideways</source>
        <translation>옆으로 이동</translation>
    </message>
    <message>
        <source>Move back and forth</source>
        <translation>앞뒤로 이동</translation>
    </message>
</context>
<context>
    <name>Xol::ClipPlanePicker</name>
    <message>
        <source>Select a base plane</source>
        <translation>기준 평면 선택</translation>
    </message>
    <message>
        <source>Offset the plane by dragging it or enter an offset value</source>
        <translation>평면을 끌어서 오프셋하거나 오프셋 값 입력</translation>
    </message>
    <message>
        <source>Drag plane directly to a picked point</source>
        <translation>평면을 선택한 점으로 바로 끌기</translation>
    </message>
    <message>
        <source>Plane offset</source>
        <translation>평면 오프셋</translation>
    </message>
    <message>
        <source>The clip-plane set is full: no further plane can be added</source>
        <translation>클립 평면이 가득 찼습니다. 더 이상 평면을 추가할 수 없습니다</translation>
    </message>
</context>
<context>
    <name>Xol::ConstructionPlanePicker</name>
    <message>
        <source>Select a method to define a plane</source>
        <translation>평면 정의 방법 선택</translation>
    </message>
    <message>
        <source>Select n points to define a plane</source>
        <translation>평면을 정의할 점 n개 선택</translation>
    </message>
    <message>
        <source>Restrict radius of point-selection</source>
        <translation>점 선택 반지름 제한</translation>
    </message>
    <message>
        <source>Use mousewheel to change selection radius</source>
        <translation>마우스 휠로 선택 반지름 변경</translation>
    </message>
    <message>
        <source>Pick a point to define a base point</source>
        <translation>기준점으로 사용할 점 선택</translation>
    </message>
    <message>
        <source>Enable direct point picking</source>
        <translation>직접 점 선택 사용</translation>
    </message>
    <message>
        <source>Disable vertex snapping</source>
        <translation>꼭짓점 스냅 끄기</translation>
    </message>
    <message>
        <source>Pick regions to define the plane normal</source>
        <translation>평면 법선을 정의할 영역 선택</translation>
    </message>
    <message>
        <source>Type plane offset</source>
        <translation>평면 오프셋 입력</translation>
    </message>
</context>
<context>
    <name>Xol::CutPlanePickerMeshIntersection</name>
    <message>
        <source>Offset the plane by dragging it or enter an offset value</source>
        <translation>평면을 끌어서 오프셋하거나 오프셋 값 입력</translation>
    </message>
</context>
<context>
    <name>Xol::CutPlanePickerPointProjection</name>
    <message>
        <source>second</source>
        <translation>두 번째</translation>
    </message>
    <message>
        <source>first</source>
        <translation>첫 번째</translation>
    </message>
    <message>
        <source>Offset the %1 plane by dragging it or enter an offset value</source>
        <translation>%1 평면을 끌어서 오프셋하거나 오프셋 값 입력</translation>
    </message>
</context>
<context>
    <name>Xol::CutPlaneRegionPicker</name>
    <message>
        <source>Select a base plane</source>
        <translation>기준 평면 선택</translation>
    </message>
    <message>
        <source>Drag plane directly to a picked point</source>
        <translation>평면을 선택한 점으로 바로 끌기</translation>
    </message>
    <message>
        <source>Plane offset</source>
        <translation>평면 오프셋</translation>
    </message>
</context>
<context>
    <name>Xol::DataCrop</name>
    <message>
        <source>Add points of polygon to outline the region of interest</source>
        <translation>다각형 점을 추가하여 관심 영역 윤곽 지정</translation>
    </message>
</context>
<context>
    <name>Xol::DetailsViewWidget</name>
    <message>
        <source>This operation cannot be undone.</source>
        <translation>이 작업은 되돌릴 수 없습니다.</translation>
    </message>
    <message>
        <source>Open Address</source>
        <translation>주소 열기</translation>
    </message>
    <message>
        <source>The address %1 is not a web address. Open it anyway?</source>
        <translation>주소 %1은(는) 웹 주소가 아닙니다. 그래도 여시겠습니까?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the selected attachment?</source>
        <translation>선택한 첨부 파일을 삭제하시겠습니까?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the geo tag and all its attachments?</source>
        <translation>지오태그와 모든 첨부 파일을 삭제하시겠습니까?</translation>
    </message>
    <message numerus="yes">
        <source>Are you sure you want to delete %n attachment(s)?</source>
        <translation>
            <numerusform>첨부 파일 %n개를 삭제하시겠습니까?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Are you sure you want to delete %n geo tag(s) and their attachments?</source>
        <translation>
            <numerusform>지오태그 %n개와 첨부 파일을 삭제하시겠습니까?</numerusform>
        </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>열기</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>폴더 열기</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>이름 바꾸기</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>삭제</translation>
    </message>
    <message>
        <source>Delete All</source>
        <translation>모두 삭제</translation>
    </message>
    <message>
        <source>Detach into New Group</source>
        <translation>새 그룹으로 분리</translation>
    </message>
    <message>
        <source>Import Detail Scan</source>
        <translation>상세 스캔 가져오기</translation>
    </message>
    <message>
        <source>Navigate to location</source>
        <translation>위치로 이동</translation>
    </message>
    <message>
        <source>Created: </source>
        <translation>생성: </translation>
    </message>
    <message>
        <source>Scanner:</source>
        <translation>스캐너:</translation>
    </message>
    <message>
        <source>by:</source>
        <translation>작성자:</translation>
    </message>
    <message>
        <source>Points:</source>
        <translation>점:</translation>
    </message>
    <message>
        <source>Scan Duration:</source>
        <translation>스캔 시간:</translation>
    </message>
    <message>
        <source>select &quot;Show&quot; for more information</source>
        <translation>자세한 정보는 &quot;표시&quot;를 선택하십시오</translation>
    </message>
    <message>
        <source>Geo Tags</source>
        <translation>지오태그</translation>
    </message>
    <message>
        <source>Geo Tags Preview</source>
        <translation>지오태그 미리 보기</translation>
    </message>
    <message>
        <source>Scene</source>
        <translation>장면</translation>
    </message>
    <message>
        <source>Group Geo Tags</source>
        <translation>그룹 지오태그</translation>
    </message>
    <message>
        <source>Categories</source>
        <translation>범주</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>설명</translation>
    </message>
    <message>
        <source>Attachments</source>
        <translation>첨부 파일</translation>
    </message>
</context>
<context>
    <name>Xol::DialogErrorMeshComputation</name>
    <message>
        <source>Visualize Point-to-Mesh Distances</source>
        <translation>점-메시 거리 시각화</translation>
    </message>
    <message>
        <source>Max: </source>
        <translation>최대: </translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>Compute</source>
        <translation>계산</translation>
    </message>
    <message>
        <source>Min: </source>
        <translation>최소: </translation>
    </message>
</context>
<context>
    <name>Xol::DialogHeightField</name>
    <message>
        <source>Height field computation</source>
        <translation>높이 필드 계산</translation>
    </message>
    <message>
        <source>1 sample per </source>
        <translation>샘플 1개 / </translation>
    </message>
    <message>
        <source>Create sample points lying on the surface near the selected polygon</source>
        <translation>선택한 다각형 근처의 표면 위에 샘플 점 생성</translation>
    </message>
    <message>
        <source>Create a mesh approximating the surface close to the selected polygon</source>
        <translation>선택한 다각형 근처의 표면을 근사하는 메시 생성</translation>
    </message>
    <message>
        <source>Create a volumetric mesh. One side is the selected polygon, the other side is a mesh approximating the surface close to the selected polygon</source>
        <translation>부피 메시를 생성합니다. 한쪽은 선택한 다각형이고 다른 쪽은 선택한 다각형 근처의 표면을 근사하는 메시입니다</translation>
    </message>
</context>
<context>
    <name>Xol::DialogMeshGeneration</name>
    <message>
        <source>Mesh Generation</source>
        <translation>메시 생성</translation>
    </message>
</context>
<context>
    <name>Xol::DialogModelIntersection</name>
    <message>
        <source>Model Intersection</source>
        <translation>모델 교차</translation>
    </message>
    <message>
        <source>Base Plane</source>
        <translation>기준 평면</translation>
    </message>
    <message>
        <source>Cut Plane</source>
        <translation>절단 평면</translation>
    </message>
</context>
<context>
    <name>Xol::DialogOrthoPhoto</name>
    <message>
        <source>Point projection</source>
        <translation>점 투영</translation>
    </message>
    <message>
        <source>1 point per </source>
        <translation>점 1개 / </translation>
    </message>
    <message>
        <source>Base Plane</source>
        <translation>기준 평면</translation>
    </message>
    <message>
        <source>Lower Boundary</source>
        <translation>아래쪽 경계</translation>
    </message>
    <message>
        <source>Middle</source>
        <translation>가운데</translation>
    </message>
    <message>
        <source>Upper Boundary</source>
        <translation>위쪽 경계</translation>
    </message>
    <message>
        <source>Create a colored orthographic image of the region enclosed by the selected planes.</source>
        <translation>선택한 평면으로 둘러싸인 영역의 컬러 정사 이미지를 만듭니다.</translation>
    </message>
    <message>
        <source>Collect the points enclosed by the selected planes and compactly store them as 2D sample points.</source>
        <translation>선택한 평면으로 둘러싸인 점을 모아 2D 샘플 점으로 압축하여 저장합니다.</translation>
    </message>
    <message>
        <source>Trace the points enclosed by the selected planes and compute 2D polylines.</source>
        <translation>선택한 평면으로 둘러싸인 점을 추적하여 2D 폴리라인을 계산합니다.</translation>
    </message>
</context>
<context>
    <name>Xol::ExportFileDialog</name>
    <message>
        <source>Embed sketch in 3D space</source>
        <translation>스케치를 3D 공간에 포함</translation>
    </message>
    <message>
        <source>Check to place the 2D sketch at the 3D position it was created. The .dxf file will contain 3D coordinates.</source>
        <translation>2D 스케치를 생성된 3D 위치에 배치하려면 선택하십시오. .dxf 파일에 3D 좌표가 들어갑니다.</translation>
    </message>
    <message>
        <source>Save in user defined coordinates</source>
        <translation>사용자 정의 좌표로 저장</translation>
    </message>
    <message>
        <source>Object coordinates will be transformed to the user defined coordinate system.</source>
        <translation>객체 좌표가 사용자 정의 좌표계로 변환됩니다.</translation>
    </message>
    <message>
        <source>Save in millimeter</source>
        <translation>밀리미터 단위로 저장</translation>
    </message>
    <message>
        <source>Standard unit is meter. If checked object coordinates will be exported as millimeter.</source>
        <translation>기본 단위는 미터입니다. 선택하면 객체 좌표를 밀리미터 단위로 내보냅니다.</translation>
    </message>
    <message>
        <source>Watertight triangulation</source>
        <translation>수밀 삼각 분할</translation>
    </message>
    <message>
        <source>Check to generate a watertight mesh where triangles can share common edges if the endpoints of an edge lie at the same position (up to a threshold below one millimeter).</source>
        <translation>선택하면 모서리의 끝점이 같은 위치(1밀리미터 미만의 임계값 이내)에 있을 때 삼각형이 모서리를 공유하는 수밀 메시를 생성합니다.</translation>
    </message>
    <message>
        <source>Display points as crosses</source>
        <translation>점을 십자로 표시</translation>
    </message>
    <message>
        <source>Points in a 2D sketch are represented as crosses in the dxf.</source>
        <translation>2D 스케치의 점은 dxf에서 십자로 표시됩니다.</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>저장</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>File name:</source>
        <translation>파일 이름:</translation>
    </message>
    <message>
        <source>File type:</source>
        <translation>파일 형식:</translation>
    </message>
    <message>
        <source>Show more options</source>
        <translation>추가 옵션 표시</translation>
    </message>
</context>
<context>
    <name>Xol::FloorPlanEditor</name>
    <message>
        <source>Constrain a point to a position or line</source>
        <translation>점을 위치나 선에 구속</translation>
    </message>
    <message>
        <source>Select lines to make them follow one direction of a coordinate axis</source>
        <translation>좌표축 방향을 따르게 할 선 선택</translation>
    </message>
    <message>
        <source>Select lines to make them coincident to the first selected line</source>
        <translation>첫 번째로 선택한 선과 일치시킬 선 선택</translation>
    </message>
    <message>
        <source>Select two lines to make them orthogonal to each other</source>
        <translation>서로 직교하게 할 선 두 개 선택</translation>
    </message>
    <message>
        <source>Select lines of adjacent walls to make them parallel</source>
        <translation>평행하게 할 인접 벽의 선 선택</translation>
    </message>
    <message>
        <source>Define line-to-point and point-to-point measurements</source>
        <translation>선-점 및 점-점 치수 정의</translation>
    </message>
</context>
<context>
    <name>Xol::FloorPlanReportWidget</name>
    <message>
        <source>Floorplans</source>
        <translation>평면도</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>합계</translation>
    </message>
</context>
<context>
    <name>Xol::FloorPlanSelection</name>
    <message>
        <source>Floorplan initialization error</source>
        <translation>평면도 초기화 오류</translation>
    </message>
    <message>
        <source>Locate holes and fix them using e.g. move and split operations</source>
        <translation>구멍을 찾아 이동 및 분할 작업 등으로 수정</translation>
    </message>
    <message>
        <source>Select one or multiple surface boundaries (pick again for un-select)</source>
        <translation>표면 경계 하나 이상 선택 (다시 선택하면 해제)</translation>
    </message>
    <message>
        <source>Define the room label</source>
        <translation>방 레이블 정의</translation>
    </message>
    <message>
        <source>Move the view behind the projection plane to re-define the top view (green arrow)</source>
        <translation>투영 평면 뒤로 보기를 옮겨 평면 보기 재정의 (녹색 화살표)</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>적용</translation>
    </message>
    <message>
        <source>Define the projection plane by selecting a construction plane</source>
        <translation>구성 평면을 선택하여 투영 평면 정의</translation>
    </message>
    <message>
        <source>Nothing to accept yet: select the floors of the rooms first</source>
        <translation>아직 승인할 것이 없습니다: 먼저 방의 바닥을 선택하십시오</translation>
    </message>
    <message>
        <source>Every selected floor needs one room label: hold Ctrl and click the floor to name it</source>
        <translation>선택한 각 바닥에는 방 레이블이 하나 필요합니다: Ctrl 키를 누른 채 바닥을 클릭하여 이름을 지정하십시오</translation>
    </message>
    <message>
        <source>Define the projection plane by selecting a construction plane (its &quot;Use&quot; button in the side panel)</source>
        <translation>구성 평면을 선택하여 투영 평면을 정의하십시오 (측면 패널의 &quot;사용&quot; 버튼)</translation>
    </message>
</context>
<context>
    <name>Xol::GetStartedWidget</name>
    <message>
        <source>Create</source>
        <translation>만들기</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>열기</translation>
    </message>
    <message>
        <source>Recent files</source>
        <translation>최근 파일</translation>
    </message>
</context>
<context>
    <name>Xol::GroupTreeWidget</name>
    <message>
        <source>Scene</source>
        <translation>장면</translation>
    </message>
    <message>
        <source>New Group</source>
        <translation>새 그룹</translation>
    </message>
</context>
<context>
    <name>Xol::HudWidget</name>
    <message>
        <source>Close polygon</source>
        <translation>다각형 닫기</translation>
    </message>
    <message>
        <source>Delete last vertex</source>
        <translation>마지막 꼭짓점 삭제</translation>
    </message>
    <message>
        <source>Remove plane-constraint</source>
        <translation>평면 구속 제거</translation>
    </message>
    <message>
        <source>Remove line-constraint</source>
        <translation>선 구속 제거</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>초기화</translation>
    </message>
    <message>
        <source>Delete selected objects</source>
        <translation>선택한 객체 삭제</translation>
    </message>
    <message>
        <source>Compute mesh or point based height field</source>
        <translation>메시 또는 점 기반 높이 필드 계산</translation>
    </message>
    <message>
        <source>Convert the selected surface to a stair model</source>
        <translation>선택한 표면을 계단 모델로 변환</translation>
    </message>
    <message>
        <source>Rolling plane constraint. After adding a vertex, the fixed and the last picked plane define a new line constraint</source>
        <translation>이동 평면 구속. 꼭짓점을 추가하면 고정 평면과 마지막으로 선택한 평면이 새 선 구속을 정의합니다</translation>
    </message>
    <message>
        <source>Fix or release plane constraint</source>
        <translation>평면 구속 고정 또는 해제</translation>
    </message>
    <message>
        <source>Perpendicular plane-constraint</source>
        <translation>수직 평면 구속</translation>
    </message>
    <message>
        <source>Clear current selection (C)</source>
        <translation>현재 선택 해제 (C)</translation>
    </message>
    <message>
        <source>Invert current selection (I)</source>
        <translation>현재 선택 반전 (I)</translation>
    </message>
    <message>
        <source>Delete selected points (Del)</source>
        <translation>선택한 점 삭제 (Del)</translation>
    </message>
    <message>
        <source>Copy current selection</source>
        <translation>현재 선택 복사</translation>
    </message>
    <message>
        <source>Paste selection</source>
        <translation>선택 붙여넣기</translation>
    </message>
    <message>
        <source>Separate selection to new cleanup</source>
        <translation>선택을 새 정리로 분리</translation>
    </message>
    <message>
        <source>Select points by drawing a screen lasso</source>
        <translation>화면에 올가미를 그려 점 선택</translation>
    </message>
    <message>
        <source>Select points within a sphere</source>
        <translation>구 안의 점 선택</translation>
    </message>
    <message>
        <source>Select points behind plane</source>
        <translation>평면 뒤의 점 선택</translation>
    </message>
    <message>
        <source>Select points inside an extruded polygon</source>
        <translation>돌출 다각형 안의 점 선택</translation>
    </message>
    <message>
        <source>Mark wrongly selected parts and remove the steps causing this selection</source>
        <translation>잘못 선택된 부분을 표시하고 이 선택을 일으킨 단계를 제거</translation>
    </message>
    <message>
        <source>Select flat regions</source>
        <translation>평평한 영역 선택</translation>
    </message>
    <message>
        <source>Extrude all vertices perpendicular to the polygons plane</source>
        <translation>모든 꼭짓점을 다각형 평면에 수직으로 돌출</translation>
    </message>
    <message>
        <source>Flip polygon orientation (F)</source>
        <translation>다각형 방향 뒤집기 (F)</translation>
    </message>
    <message>
        <source>Negate Axis</source>
        <translation>축 반전</translation>
    </message>
    <message>
        <source>Define as x-axis</source>
        <translation>x축으로 정의</translation>
    </message>
    <message>
        <source>Define as y-axis</source>
        <translation>y축으로 정의</translation>
    </message>
    <message>
        <source>Define as z-axis</source>
        <translation>z축으로 정의</translation>
    </message>
    <message>
        <source>Project in average surface direction</source>
        <translation>평균 표면 방향으로 투영</translation>
    </message>
    <message>
        <source>Set coordinate system to identity</source>
        <translation>좌표계를 항등으로 설정</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>적용</translation>
    </message>
    <message>
        <source>Accept scene points</source>
        <translation>장면 점 적용</translation>
    </message>
    <message>
        <source>Define a plane from a base point and an axis. The axis can be defined by selecting multiple regions facing the same direction (e.g. floor patches) or can be orthogonal to the direction of two regions (e.g. walls)</source>
        <translation>기준점과 축으로 평면을 정의합니다. 축은 같은 방향을 향하는 여러 영역(예: 바닥 조각)을 선택하여 정의하거나 두 영역(예: 벽)의 방향에 직교하게 할 수 있습니다</translation>
    </message>
    <message>
        <source>Select multiple points to define a regression plane</source>
        <translation>회귀 평면을 정의할 점 여러 개 선택</translation>
    </message>
    <message>
        <source>Add distance measurements to floor plan</source>
        <translation>평면도에 거리 치수 추가</translation>
    </message>
    <message>
        <source>Toggle between rectified and measured layout</source>
        <translation>보정된 배치와 측정된 배치 간 전환</translation>
    </message>
    <message>
        <source>Select rooms</source>
        <translation>방 선택</translation>
    </message>
    <message>
        <source>Select stairs</source>
        <translation>계단 선택</translation>
    </message>
    <message>
        <source>Select balcony / terrace</source>
        <translation>발코니 / 테라스 선택</translation>
    </message>
    <message>
        <source>Configure</source>
        <translation>설정</translation>
    </message>
</context>
<context>
    <name>Xol::ImportWidget</name>
    <message>
        <source>Show more options</source>
        <translation>추가 옵션 표시</translation>
    </message>
    <message>
        <source>Point Cloud</source>
        <translation>포인트 클라우드</translation>
    </message>
    <message>
        <source>Create a new fused point cloud or select an existing point cloud.</source>
        <translation>새 병합 포인트 클라우드를 만들거나 기존 포인트 클라우드를 선택합니다.</translation>
    </message>
    <message>
        <source>Cleanup</source>
        <translation>정리</translation>
    </message>
    <message>
        <source>Before mergin point-clouds are cleaned according to these settings.</source>
        <translation>병합 전에 이 설정에 따라 포인트 클라우드를 정리합니다.</translation>
    </message>
    <message>
        <source>Point density</source>
        <translation>점 밀도</translation>
    </message>
    <message>
        <source>%1 point per</source>
        <translation>점 %1개 /</translation>
    </message>
    <message>
        <source>High</source>
        <translation>높음</translation>
    </message>
    <message>
        <source>deviation up to several millimeters (laser-scanning).</source>
        <translation>편차가 수 밀리미터 이내 (레이저 스캐닝).</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>중간</translation>
    </message>
    <message>
        <source>deviation between millimeters and centimeters (structured light, time-of-flight).</source>
        <translation>편차가 밀리미터와 센티미터 사이 (구조광, ToF).</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>낮음</translation>
    </message>
    <message>
        <source>deviation above several centimeters (photogrammetry).</source>
        <translation>편차가 수 센티미터 이상 (사진 측량).</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>사용자 지정</translation>
    </message>
    <message>
        <source>manually set the desired deviation of points from the detected planes (in meter).</source>
        <translation>검출된 평면에서 점의 원하는 편차를 직접 설정 (미터 단위).</translation>
    </message>
    <message>
        <source>Data accuracy</source>
        <translation>데이터 정확도</translation>
    </message>
    <message>
        <source>Known scanner locations</source>
        <translation>알려진 스캐너 위치</translation>
    </message>
    <message>
        <source>each point &quot;remembers&quot; the position from which it was scanned. This is typically true when point clouds come from single scans (KyxT), or when the entire point cloud was captured with a mobile scanner (KyxH) that records its trajectory.</source>
        <translation>각 점이 자신이 스캔된 위치를 &quot;기억&quot;합니다. 포인트 클라우드가 개별 스캔(KyxT)에서 왔거나 전체 포인트 클라우드를 궤적을 기록하는 모바일 스캐너(KyxH)로 측정한 경우에 일반적으로 해당합니다.</translation>
    </message>
    <message>
        <source>Unknown scanner locations</source>
        <translation>알 수 없는 스캐너 위치</translation>
    </message>
    <message>
        <source>the points no longer carry scanner position information, as is the case when multiple scans are merged into one cloud.</source>
        <translation>여러 스캔을 하나의 클라우드로 병합한 경우처럼 점에 더 이상 스캐너 위치 정보가 없습니다.</translation>
    </message>
    <message>
        <source>Scanner locations</source>
        <translation>스캐너 위치</translation>
    </message>
    <message>
        <source>Known</source>
        <translation>알려짐</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>알 수 없음</translation>
    </message>
    <message>
        <source>Re-Use from input</source>
        <translation>입력에서 재사용</translation>
    </message>
    <message>
        <source>load existing normals from input file.</source>
        <translation>입력 파일의 기존 법선을 불러옵니다.</translation>
    </message>
    <message>
        <source>Compute</source>
        <translation>계산</translation>
    </message>
    <message>
        <source>re-compute normals.</source>
        <translation>법선을 다시 계산합니다.</translation>
    </message>
    <message>
        <source>Normals</source>
        <translation>법선</translation>
    </message>
    <message>
        <source>After merging, redundant points will be removed. After that each point has approximately this distance to its neighbor.</source>
        <translation>병합 후 중복 점을 제거합니다. 그 뒤 각 점은 이웃 점과 대략 이 거리만큼 떨어집니다.</translation>
    </message>
    <message>
        <source>Use scans</source>
        <translation>스캔 사용</translation>
    </message>
    <message>
        <source>No Cleanup</source>
        <translation>정리 안 함</translation>
    </message>
    <message>
        <source>active</source>
        <translation>활성</translation>
    </message>
</context>
<context>
    <name>Xol::ImportWidgetInputFiles</name>
    <message>
        <source>Tarnu Registration</source>
        <translation>Tarnu 정합</translation>
    </message>
    <message>
        <source>E57 file</source>
        <translation>E57 파일</translation>
    </message>
    <message>
        <source>Text files</source>
        <translation>텍스트 파일</translation>
    </message>
    <message>
        <source>Autodesk ReCap project</source>
        <translation>Autodesk ReCap 프로젝트</translation>
    </message>
    <message>
        <source>Autodesk ReCap scans</source>
        <translation>Autodesk ReCap 스캔</translation>
    </message>
    <message>
        <source>Drop files here</source>
        <translation>여기에 파일 놓기</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s)</source>
        <translation>
            <numerusform>파일 %n개</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Drop %n file(s)</source>
        <translation>
            <numerusform>파일 %n개 놓기</numerusform>
        </translation>
    </message>
    <message>
        <source>Invalid files</source>
        <translation>잘못된 파일</translation>
    </message>
</context>
<context>
    <name>Xol::LogWidget</name>
    <message>
        <source>Save Logs to Archive</source>
        <translation>로그를 압축 파일로 저장</translation>
    </message>
    <message>
        <source>Displayed Log</source>
        <translation>표시된 로그</translation>
    </message>
    <message>
        <source>Current Session</source>
        <translation>현재 세션</translation>
    </message>
    <message>
        <source>Download Logs</source>
        <translation>로그 다운로드</translation>
    </message>
    <message>
        <source>Close Log Viewer</source>
        <translation>로그 뷰어 닫기</translation>
    </message>
    <message>
        <source>Current session</source>
        <translation>현재 세션</translation>
    </message>
    <message>
        <source>Session %1</source>
        <translation>세션 %1</translation>
    </message>
</context>
<context>
    <name>Xol::MainWindow</name>
    <message>
        <source>Orthographic Projection</source>
        <translation>직교 투영</translation>
    </message>
    <message>
        <source>Switch to orthographic projection</source>
        <translation>직교 투영으로 전환</translation>
    </message>
    <message>
        <source>Perspective Projection</source>
        <translation>원근 투영</translation>
    </message>
    <message>
        <source>Switch to perspective projection</source>
        <translation>원근 투영으로 전환</translation>
    </message>
    <message>
        <source>Add Surface</source>
        <translation>표면 추가</translation>
    </message>
    <message>
        <source>Add Points</source>
        <translation>점 추가</translation>
    </message>
    <message>
        <source>Move Vertex</source>
        <translation>꼭짓점 이동</translation>
    </message>
    <message>
        <source>Split Edge</source>
        <translation>모서리 분할</translation>
    </message>
    <message>
        <source>Extrude</source>
        <translation>돌출</translation>
    </message>
    <message>
        <source>Elements</source>
        <translation>요소</translation>
    </message>
    <message>
        <source>Intersect</source>
        <translation>교차</translation>
    </message>
    <message>
        <source>Visualize Error</source>
        <translation>오차 시각화</translation>
    </message>
    <message>
        <source>Surface Intersection</source>
        <translation>표면 교차</translation>
    </message>
    <message>
        <source>Point Projection</source>
        <translation>점 투영</translation>
    </message>
    <message>
        <source>Surface Projection</source>
        <translation>표면 투영</translation>
    </message>
    <message>
        <source>Measure</source>
        <translation>측정</translation>
    </message>
    <message>
        <source>Created</source>
        <translation>생성</translation>
    </message>
    <message>
        <source>Revision</source>
        <translation>리비전</translation>
    </message>
    <message>
        <source>Copyright %1 the Tessarel developers. This program is provided as is, without warranty of any kind.</source>
        <translation>Copyright %1 Tessarel 개발자. 이 프로그램은 어떠한 보증도 없이 있는 그대로 제공됩니다.</translation>
    </message>
    <message>
        <source>About</source>
        <translation>정보</translation>
    </message>
    <message>
        <source>Measure: area</source>
        <translation>측정: 면적</translation>
    </message>
    <message>
        <source>volume</source>
        <translation>부피</translation>
    </message>
    <message>
        <source>Create a new modelling project by importing registered point-clouds.</source>
        <translation>정합된 포인트 클라우드를 가져와 새 모델링 프로젝트를 만듭니다.</translation>
    </message>
    <message>
        <source>Go back to an existing project and continue modelling.</source>
        <translation>기존 프로젝트로 돌아가 모델링을 계속합니다.</translation>
    </message>
    <message>
        <source>The project is currently in use</source>
        <translation>프로젝트가 현재 사용 중입니다</translation>
    </message>
    <message>
        <source>Please close the other instance working on this project</source>
        <translation>이 프로젝트를 사용 중인 다른 인스턴스를 닫으십시오</translation>
    </message>
    <message>
        <source>Loading ...</source>
        <translation>불러오는 중 ...</translation>
    </message>
    <message>
        <source>Error loading project</source>
        <translation>프로젝트 불러오기 오류</translation>
    </message>
    <message>
        <source>The project is corrupted or could not be loaded</source>
        <translation>프로젝트가 손상되었거나 불러올 수 없습니다</translation>
    </message>
    <message>
        <source>Load project</source>
        <translation>프로젝트 열기</translation>
    </message>
    <message>
        <source>saved ...</source>
        <translation>저장됨 ...</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>프로젝트</translation>
    </message>
    <message>
        <source>Clear List</source>
        <translation>목록 지우기</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>오류</translation>
    </message>
    <message>
        <source>Save project as</source>
        <translation>다른 이름으로 프로젝트 저장</translation>
    </message>
    <message>
        <source>Could not open input file(s). Please avoid special characters.</source>
        <translation>입력 파일을 열 수 없습니다. 특수 문자를 피하십시오.</translation>
    </message>
    <message>
        <source>Reading point clouds failed</source>
        <translation>포인트 클라우드 읽기 실패</translation>
    </message>
    <message>
        <source>Merging point clouds failed</source>
        <translation>포인트 클라우드 병합 실패</translation>
    </message>
    <message>
        <source>Computing regions failed</source>
        <translation>영역 계산 실패</translation>
    </message>
    <message>
        <source>Mesh generation failed</source>
        <translation>메시 생성 실패</translation>
    </message>
    <message>
        <source>Sketch2D generation failed</source>
        <translation>2D 스케치 생성 실패</translation>
    </message>
    <message>
        <source>Target</source>
        <translation>타깃</translation>
    </message>
    <message>
        <source>Panoramic</source>
        <translation>파노라마</translation>
    </message>
    <message>
        <source>Navigation</source>
        <translation>탐색</translation>
    </message>
    <message>
        <source>Bounding box can not be added</source>
        <translation>경계 상자를 추가할 수 없습니다</translation>
    </message>
    <message>
        <source>Unable to add bounding box of zero extent.</source>
        <translation>크기가 0인 경계 상자는 추가할 수 없습니다.</translation>
    </message>
    <message>
        <source>Surface can not be added</source>
        <translation>표면을 추가할 수 없습니다</translation>
    </message>
    <message>
        <source>Degenerated extrusion</source>
        <translation>퇴화된 돌출</translation>
    </message>
    <message>
        <source>Unable to add degenerated extrusion.</source>
        <translation>퇴화된 돌출은 추가할 수 없습니다.</translation>
    </message>
    <message>
        <source>Move vertex failed</source>
        <translation>꼭짓점 이동 실패</translation>
    </message>
    <message>
        <source>Unable to create valid surface element</source>
        <translation>유효한 표면 요소를 만들 수 없습니다</translation>
    </message>
    <message>
        <source>Unable to alter surface boundary</source>
        <translation>표면 경계를 변경할 수 없습니다</translation>
    </message>
    <message>
        <source>Unable to delete surface boundary</source>
        <translation>표면 경계를 삭제할 수 없습니다</translation>
    </message>
    <message>
        <source>Delete vertex failed</source>
        <translation>꼭짓점 삭제 실패</translation>
    </message>
    <message>
        <source>Split edge failed</source>
        <translation>모서리 분할 실패</translation>
    </message>
    <message>
        <source>Surface intersection failed</source>
        <translation>표면 교차 실패</translation>
    </message>
    <message>
        <source>Some boundaries were not altered</source>
        <translation>일부 경계가 변경되지 않았습니다</translation>
    </message>
    <message numerus="yes">
        <source>Unable to alter %n boundaries(s)</source>
        <translation>
            <numerusform>경계 %n개를 변경할 수 없습니다</numerusform>
        </translation>
    </message>
    <message>
        <source>Invalid placement</source>
        <translation>잘못된 배치</translation>
    </message>
    <message>
        <source>Unable to integrate modeled element.</source>
        <translation>모델링된 요소를 통합할 수 없습니다.</translation>
    </message>
    <message>
        <source>Delete Point Cloud</source>
        <translation>포인트 클라우드 삭제</translation>
    </message>
    <message>
        <source>Delete Surface Model</source>
        <translation>표면 모델 삭제</translation>
    </message>
    <message>
        <source>Delete Mesh</source>
        <translation>메시 삭제</translation>
    </message>
    <message>
        <source>Delete Points</source>
        <translation>점 삭제</translation>
    </message>
    <message>
        <source>Save point cloud</source>
        <translation>포인트 클라우드 저장</translation>
    </message>
    <message>
        <source>Exporting point cloud ...</source>
        <translation>포인트 클라우드 내보내는 중 ...</translation>
    </message>
    <message>
        <source>Do you really want to delete?</source>
        <translation>정말 삭제하시겠습니까?</translation>
    </message>
    <message>
        <source>Import Compute Guidelines</source>
        <translation>계산 지침 가져오기</translation>
    </message>
    <message>
        <source>Error importing guidelines</source>
        <translation>지침 가져오기 오류</translation>
    </message>
    <message>
        <source>Missing entries</source>
        <translation>누락된 항목</translation>
    </message>
    <message>
        <source>Set Snapshot Filename</source>
        <translation>스냅샷 파일 이름 설정</translation>
    </message>
    <message>
        <source>Images (*.jpg *.png)</source>
        <translation>이미지 (*.jpg *.png)</translation>
    </message>
    <message>
        <source>New Snapshot</source>
        <translation>새 스냅샷</translation>
    </message>
    <message>
        <source>Get newest Version</source>
        <translation>최신 버전 받기</translation>
    </message>
    <message>
        <source>Store surface model</source>
        <translation>표면 모델 저장</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>이름</translation>
    </message>
    <message>
        <source>HeightField</source>
        <translation>높이 필드</translation>
    </message>
    <message>
        <source>Move to a scan. Invalid Pixels are shown for &apos;True Color&apos; rendering</source>
        <translation>스캔으로 이동. 잘못된 픽셀은 &apos;실제 색상&apos; 렌더링에서 표시됩니다</translation>
    </message>
    <message numerus="yes">
        <source>The model is watertight exept for %n boundary(s)</source>
        <translation>
            <numerusform>경계 %n개를 제외하면 모델이 수밀합니다</numerusform>
        </translation>
    </message>
    <message>
        <source>Unable to compute closed model. Please fix highlighted regions.</source>
        <translation>닫힌 모델을 계산할 수 없습니다. 강조된 영역을 수정하십시오.</translation>
    </message>
    <message>
        <source>Constructions</source>
        <translation>구성</translation>
    </message>
    <message>
        <source>Views</source>
        <translation>보기</translation>
    </message>
    <message>
        <source>Clipping</source>
        <translation>자르기</translation>
    </message>
    <message>
        <source>Cleanups</source>
        <translation>정리</translation>
    </message>
    <message>
        <source>Surface Models</source>
        <translation>표면 모델</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>점</translation>
    </message>
    <message>
        <source>Measurements</source>
        <translation>측정</translation>
    </message>
    <message>
        <source>Meshes</source>
        <translation>메시</translation>
    </message>
    <message>
        <source>Sketches</source>
        <translation>스케치</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>이름 바꾸기</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>복제</translation>
    </message>
    <message>
        <source>Merge</source>
        <translation>병합</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>표시</translation>
    </message>
    <message>
        <source>Use</source>
        <translation>사용</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>삭제</translation>
    </message>
    <message>
        <source>Activate</source>
        <translation>활성화</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>편집</translation>
    </message>
    <message>
        <source>Fly to</source>
        <translation>이동</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>설정</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>다른 이름으로 저장</translation>
    </message>
    <message>
        <source>E57 File</source>
        <translation>E57 파일</translation>
    </message>
    <message>
        <source>Text file</source>
        <translation>텍스트 파일</translation>
    </message>
    <message>
        <source>Polygon File Format</source>
        <translation>Polygon File Format</translation>
    </message>
    <message>
        <source>Autodesk ReCap Project</source>
        <translation>Autodesk ReCap 프로젝트</translation>
    </message>
    <message>
        <source>These objects of the project could not be loaded. They are kept unchanged in the project file and its data files are not overwritten:</source>
        <translation>프로젝트의 다음 객체를 불러올 수 없습니다. 프로젝트 파일에는 그대로 유지되며 데이터 파일은 덮어쓰지 않습니다:</translation>
    </message>
    <message>
        <source>Some objects could not be loaded</source>
        <translation>일부 객체를 불러올 수 없습니다</translation>
    </message>
    <message>
        <source>Point cloud missing</source>
        <translation>포인트 클라우드 없음</translation>
    </message>
    <message>
        <source>The point cloud of this project could not be loaded: its files are missing or damaged. This is what an import into the project leaves when it did not finish.</source>
        <translation>이 프로젝트의 포인트 클라우드를 불러올 수 없습니다: 파일이 없거나 손상되었습니다. 완료되지 않은 프로젝트 가져오기가 이런 상태를 남깁니다.</translation>
    </message>
    <message>
        <source>Import the scans again?</source>
        <translation>스캔을 다시 가져오시겠습니까?</translation>
    </message>
    <message>
        <source>Enter a new name</source>
        <translation>새 이름 입력</translation>
    </message>
    <message>
        <source>Separated Cleanup</source>
        <translation>분리된 정리</translation>
    </message>
    <message>
        <source>Could not create the project</source>
        <translation>프로젝트를 만들 수 없습니다</translation>
    </message>
    <message>
        <source>Some input files were not read completely</source>
        <translation>일부 입력 파일을 완전히 읽지 못했습니다</translation>
    </message>
    <message>
        <source>Intersection failed</source>
        <translation>교차 실패</translation>
    </message>
    <message>
        <source>The plane does not cut the surface model.</source>
        <translation>평면이 표면 모델을 자르지 않습니다.</translation>
    </message>
    <message>
        <source>the folder %1 does not exist.</source>
        <translation>폴더 %1이(가) 없습니다.</translation>
    </message>
    <message>
        <source>there is no permission to write there.</source>
        <translation>그곳에 쓸 권한이 없습니다.</translation>
    </message>
    <message>
        <source>the folder is read-only.</source>
        <translation>폴더가 읽기 전용입니다.</translation>
    </message>
    <message>
        <source>the disk is full.</source>
        <translation>디스크가 가득 찼습니다.</translation>
    </message>
    <message>
        <source>the writer gave no reason.</source>
        <translation>이유가 제공되지 않았습니다.</translation>
    </message>
    <message>
        <source>Could not save generated data to %1: %2</source>
        <translation>생성된 데이터를 %1에 저장할 수 없습니다: %2</translation>
    </message>
    <message>
        <source>Some data of the project was set aside</source>
        <translation>프로젝트의 일부 데이터가 따로 보관되었습니다</translation>
    </message>
    <message>
        <source>Could not export point cloud to %1: %2</source>
        <translation>포인트 클라우드를 %1(으)로 내보낼 수 없습니다: %2</translation>
    </message>
</context>
<context>
    <name>Xol::MeasurementsRuler</name>
    <message>
        <source>Global Position</source>
        <translation>전역 위치</translation>
    </message>
    <message>
        <source>Local Position</source>
        <translation>로컬 위치</translation>
    </message>
    <message>
        <source>Select planes and points to measure distances or angles</source>
        <translation>거리나 각도를 측정할 평면과 점 선택</translation>
    </message>
    <message>
        <source>Use mousewheel to change selection radius</source>
        <translation>마우스 휠로 선택 반지름 변경</translation>
    </message>
    <message>
        <source>Enable direct point picking</source>
        <translation>직접 점 선택 사용</translation>
    </message>
    <message>
        <source>Disable vertex snapping</source>
        <translation>꼭짓점 스냅 끄기</translation>
    </message>
    <message>
        <source>Point-point distance</source>
        <translation>점-점 거리</translation>
    </message>
    <message>
        <source>Point-plane distance</source>
        <translation>점-평면 거리</translation>
    </message>
    <message>
        <source>Point-line distance</source>
        <translation>점-선 거리</translation>
    </message>
    <message>
        <source>Angle between planes</source>
        <translation>평면 사이 각도</translation>
    </message>
</context>
<context>
    <name>Xol::ModelingExtrude</name>
    <message>
        <source>Select polygon to extrude</source>
        <translation>돌출할 다각형 선택</translation>
    </message>
    <message>
        <source>Select next plane for convex cut</source>
        <translation>볼록 절단에 사용할 다음 평면 선택</translation>
    </message>
    <message>
        <source>Cut by offsetting polygon&apos;s regression plane</source>
        <translation>다각형의 회귀 평면을 오프셋하여 절단</translation>
    </message>
    <message>
        <source>Type extrusion height</source>
        <translation>돌출 높이 입력</translation>
    </message>
</context>
<context>
    <name>Xol::ModelingIntersect</name>
    <message>
        <source>Select intersecting surface</source>
        <translation>교차하는 표면 선택</translation>
    </message>
    <message>
        <source>Select primary surface</source>
        <translation>기본 표면 선택</translation>
    </message>
</context>
<context>
    <name>Xol::ModelingNodeCorrect</name>
    <message>
        <source>Use mousewheel to change selection radius</source>
        <translation>마우스 휠로 선택 반지름 변경</translation>
    </message>
    <message>
        <source>Select vertex or vertices</source>
        <translation>꼭짓점 선택</translation>
    </message>
    <message>
        <source>Enable single vertex selection</source>
        <translation>단일 꼭짓점 선택 사용</translation>
    </message>
    <message>
        <source>Define new position</source>
        <translation>새 위치 정의</translation>
    </message>
    <message>
        <source>Enable direct point picking</source>
        <translation>직접 점 선택 사용</translation>
    </message>
    <message>
        <source>Disable vertex snapping</source>
        <translation>꼭짓점 스냅 끄기</translation>
    </message>
</context>
<context>
    <name>Xol::ModelingPolygonDefine</name>
    <message>
        <source>Duplicated point?</source>
        <translation>중복된 점입니까?</translation>
    </message>
    <message>
        <source>Remove last point to get polygon with %1 vertices?</source>
        <translation>마지막 점을 제거하여 꼭짓점이 %1개인 다각형으로 만드시겠습니까?</translation>
    </message>
    <message>
        <source>Add point of planar polygon</source>
        <translation>평면 다각형의 점 추가</translation>
    </message>
    <message>
        <source>Use mousewheel to change selection radius</source>
        <translation>마우스 휠로 선택 반지름 변경</translation>
    </message>
    <message>
        <source>Disable vertex snapping</source>
        <translation>꼭짓점 스냅 끄기</translation>
    </message>
    <message>
        <source>Enable direct point picking</source>
        <translation>직접 점 선택 사용</translation>
    </message>
</context>
<context>
    <name>Xol::ModelingScenePointDefine</name>
    <message>
        <source>Use mousewheel to change selection radius</source>
        <translation>마우스 휠로 선택 반지름 변경</translation>
    </message>
    <message>
        <source>Add scene points with specified label(s)</source>
        <translation>지정한 레이블로 장면 점 추가</translation>
    </message>
    <message>
        <source>Enable direct point picking</source>
        <translation>직접 점 선택 사용</translation>
    </message>
</context>
<context>
    <name>Xol::ModelingSplitEdge</name>
    <message>
        <source>Use mousewheel to change selection radius</source>
        <translation>마우스 휠로 선택 반지름 변경</translation>
    </message>
    <message>
        <source>Select edge or edges to split</source>
        <translation>분할할 모서리 선택</translation>
    </message>
    <message>
        <source>Enable single edge selection</source>
        <translation>단일 모서리 선택 사용</translation>
    </message>
    <message>
        <source>Select new position or press enter to directly insert on edge(s)</source>
        <translation>새 위치를 선택하거나 Enter 키를 눌러 모서리에 바로 삽입</translation>
    </message>
    <message>
        <source>Enable direct point picking</source>
        <translation>직접 점 선택 사용</translation>
    </message>
    <message>
        <source>Disable vertex snapping</source>
        <translation>꼭짓점 스냅 끄기</translation>
    </message>
</context>
<context>
    <name>Xol::ModelingStairs</name>
    <message>
        <source>Use mousewheel to change selection radius</source>
        <translation>마우스 휠로 선택 반지름 변경</translation>
    </message>
    <message>
        <source>Enable direct point picking</source>
        <translation>직접 점 선택 사용</translation>
    </message>
</context>
<context>
    <name>Xol::PolygonProject</name>
    <message>
        <source>Select one or multiple surface boundaries (pick again for un-select)</source>
        <translation>표면 경계 하나 이상 선택 (다시 선택하면 해제)</translation>
    </message>
    <message>
        <source>Move the view behind the projection plane to re-define the top view (green arrow)</source>
        <translation>투영 평면 뒤로 보기를 옮겨 평면 보기 재정의 (녹색 화살표)</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>적용</translation>
    </message>
    <message>
        <source>Define the projection plane by selecting a construction or the polygons average plane</source>
        <translation>구성 요소나 다각형의 평균 평면을 선택하여 투영 평면 정의</translation>
    </message>
</context>
<context>
    <name>Xol::RefCoordSystemPicker</name>
    <message>
        <source>Use mousewheel to change selection radius</source>
        <translation>마우스 휠로 선택 반지름 변경</translation>
    </message>
    <message>
        <source>Define origin of coordinate system</source>
        <translation>좌표계 원점 정의</translation>
    </message>
    <message>
        <source>Enable direct point picking</source>
        <translation>직접 점 선택 사용</translation>
    </message>
    <message numerus="yes">
        <source>Select planes to define x or y-axis. Currently %n planes selected</source>
        <translation>
            <numerusform>x축 또는 y축을 정의할 평면을 선택하십시오. 현재 %n개 평면 선택됨</numerusform>
        </translation>
    </message>
    <message>
        <source>The selected planes give a direction along the z-axis: select other planes</source>
        <translation>선택한 평면이 z축 방향을 가리킵니다. 다른 평면을 선택하십시오</translation>
    </message>
    <message numerus="yes">
        <source>Select planes to define z-axis. Currently %n plane(s) selected</source>
        <translation>
            <numerusform>z축을 정의할 평면을 선택하십시오. 현재 %n개 평면 선택됨</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Xol::RegistrationStatisticsWidget</name>
    <message>
        <source>Scan</source>
        <translation>스캔</translation>
    </message>
    <message>
        <source>Error (Deviation)</source>
        <translation>오차 (편차)</translation>
    </message>
    <message>
        <source>Overlap</source>
        <translation>겹침</translation>
    </message>
    <message>
        <source>Error decay</source>
        <translation>오차 감소</translation>
    </message>
    <message>
        <source>Average error</source>
        <translation>평균 오차</translation>
    </message>
    <message>
        <source>Standard deviation</source>
        <translation>표준 편차</translation>
    </message>
    <message>
        <source>Maximum error</source>
        <translation>최대 오차</translation>
    </message>
    <message numerus="yes">
        <source>Overlap to %n clouds</source>
        <translation>
            <numerusform>클라우드 %n개와 겹침</numerusform>
        </translation>
    </message>
    <message>
        <source>To</source>
        <translation>대상</translation>
    </message>
    <message>
        <source>Expand View</source>
        <translation>보기 펼치기</translation>
    </message>
    <message>
        <source>Collapse View</source>
        <translation>보기 접기</translation>
    </message>
</context>
<context>
    <name>Xol::ScanPtrVec</name>
    <message>
        <source>Show</source>
        <translation>표시</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>이동</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>이름 바꾸기</translation>
    </message>
    <message>
        <source>New group</source>
        <translation>새 그룹</translation>
    </message>
    <message numerus="yes">
        <source>Add %n scan(s) to new group</source>
        <translation>
            <numerusform>스캔 %n개를 새 그룹에 추가</numerusform>
        </translation>
    </message>
    <message>
        <source>Ungroup</source>
        <translation>그룹 해제</translation>
    </message>
    <message>
        <source>Auto align group</source>
        <translation>그룹 자동 정렬</translation>
    </message>
    <message>
        <source>Evaluate KyxT Vis-Result</source>
        <translation>KyxT Vis 결과 평가</translation>
    </message>
    <message>
        <source>Split trajectory</source>
        <translation>궤적 분할</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>잘라내기</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>붙여넣기</translation>
    </message>
    <message>
        <source>Select %1</source>
        <translation>%1 선택</translation>
    </message>
    <message>
        <source>Unselect %1</source>
        <translation>%1 선택 해제</translation>
    </message>
    <message>
        <source>Unload</source>
        <translation>언로드</translation>
    </message>
    <message>
        <source>Save Group to new project</source>
        <translation>그룹을 새 프로젝트로 저장</translation>
    </message>
    <message numerus="yes">
        <source>Delete %n Scan(s)</source>
        <translation>
            <numerusform>스캔 %n개 삭제</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Save %n Scan(s) to new project</source>
        <translation>
            <numerusform>스캔 %n개를 새 프로젝트로 저장</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Paste deletion mask into %n panorama(s)</source>
        <translation>
            <numerusform>파노라마 %n개에 삭제 마스크 붙여넣기</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Paste blur mask into %n panorama(s)</source>
        <translation>
            <numerusform>파노라마 %n개에 흐림 마스크 붙여넣기</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Clear deletion mask(s) of %n panorama(s)</source>
        <translation>
            <numerusform>파노라마 %n개의 삭제 마스크 지우기</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Clear blur mask(s) of %n panorama(s)</source>
        <translation>
            <numerusform>파노라마 %n개의 흐림 마스크 지우기</numerusform>
        </translation>
    </message>
    <message>
        <source>Delete Group Geo Tags</source>
        <translation>그룹 지오태그 삭제</translation>
    </message>
    <message numerus="yes">
        <source>This will permanently delete %n group geo tag(s).</source>
        <translation>
            <numerusform>그룹 지오태그 %n개가 영구적으로 삭제됩니다.</numerusform>
        </translation>
    </message>
    <message>
        <source>Do you really want to proceed?</source>
        <translation>계속하시겠습니까?</translation>
    </message>
</context>
<context>
    <name>Xol::SettingsConfigDialog</name>
    <message>
        <source>Changing the language and the unit of length requires a restart of the application. Do you want to quit and restart the application now?</source>
        <translation>언어와 길이 단위를 변경하려면 응용 프로그램을 다시 시작해야 합니다. 지금 종료하고 다시 시작하시겠습니까?</translation>
    </message>
    <message>
        <source>Changing the language requires a restart of the application. Do you want to quit and restart the application now?</source>
        <translation>언어를 변경하려면 응용 프로그램을 다시 시작해야 합니다. 지금 종료하고 다시 시작하시겠습니까?</translation>
    </message>
    <message>
        <source>Changing the unit of length requires a restart of the application. Do you want to quit and restart the application now?</source>
        <translation>길이 단위를 변경하려면 응용 프로그램을 다시 시작해야 합니다. 지금 종료하고 다시 시작하시겠습니까?</translation>
    </message>
    <message>
        <source>Restart needed</source>
        <translation>다시 시작 필요</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>예</translation>
    </message>
    <message>
        <source>No</source>
        <translation>아니요</translation>
    </message>
    <message>
        <source>Small</source>
        <translation>작게</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>보통</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>크게</translation>
    </message>
    <message>
        <source>Deactivated</source>
        <translation>사용 안 함</translation>
    </message>
    <message>
        <source>Target Mode</source>
        <translation>타깃 모드</translation>
    </message>
    <message>
        <source>Panorama Mode</source>
        <translation>파노라마 모드</translation>
    </message>
</context>
<context>
    <name>Xol::State</name>
    <message>
        <source>Polygon not compatible with stair model</source>
        <translation>다각형이 계단 모델과 맞지 않습니다</translation>
    </message>
    <message>
        <source>Move sideways</source>
        <translation>옆으로 이동</translation>
    </message>
    <message>
        <source>Move forward</source>
        <translation>앞으로 이동</translation>
    </message>
    <message>
        <source>Multiple selection</source>
        <translation>다중 선택</translation>
    </message>
    <message>
        <source>Semantic selection</source>
        <translation>의미 기반 선택</translation>
    </message>
</context>
<context>
    <name>Xol::StatusBar</name>
    <message>
        <source>Ctrl</source>
        <translation>Ctrl</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>Shift</translation>
    </message>
    <message>
        <source>Alt</source>
        <translation>Alt</translation>
    </message>
    <message>
        <source>Left Mouse</source>
        <translation>마우스 왼쪽 버튼</translation>
    </message>
    <message>
        <source>Mid Mouse</source>
        <translation>마우스 가운데 버튼</translation>
    </message>
    <message>
        <source>Right Mouse</source>
        <translation>마우스 오른쪽 버튼</translation>
    </message>
    <message>
        <source>Mouse Wheel</source>
        <translation>마우스 휠</translation>
    </message>
    <message>
        <source>Double Right Mouse</source>
        <translation>마우스 오른쪽 두 번 클릭</translation>
    </message>
</context>
<context>
    <name>Xol::UserLabelEditWidget</name>
    <message>
        <source>Label Editor</source>
        <translation>레이블 편집기</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>추가</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>가져오기</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>내보내기</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>닫기</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>이름</translation>
    </message>
    <message>
        <source>Useage</source>
        <translation>사용처</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>삭제</translation>
    </message>
    <message>
        <source>New Label</source>
        <translation>새 레이블</translation>
    </message>
    <message>
        <source>Delete used label</source>
        <translation>사용 중인 레이블 삭제</translation>
    </message>
    <message>
        <source>Do you really want to delete a used label?</source>
        <translation>사용 중인 레이블을 삭제하시겠습니까?</translation>
    </message>
    <message>
        <source>Export labels</source>
        <translation>레이블 내보내기</translation>
    </message>
    <message>
        <source>Import labels</source>
        <translation>레이블 가져오기</translation>
    </message>
</context>
<context>
    <name>Xol::Worker</name>
    <message>
        <source>A surface reconstruction is already running</source>
        <translation>표면 재구성이 이미 실행 중입니다</translation>
    </message>
    <message>
        <source>Caught exception: </source>
        <translation>예외 발생: </translation>
    </message>
    <message>
        <source>Unable to load the point cloud</source>
        <translation>포인트 클라우드를 불러올 수 없습니다</translation>
    </message>
    <message>
        <source>The point cloud has no normals</source>
        <translation>포인트 클라우드에 법선이 없습니다</translation>
    </message>
    <message>
        <source>The application does not have enough memory available</source>
        <translation>응용 프로그램에 사용할 수 있는 메모리가 부족합니다</translation>
    </message>
    <message>
        <source>No points have been projected</source>
        <translation>투영된 점이 없습니다</translation>
    </message>
    <message>
        <source>No points to trace polylines</source>
        <translation>폴리라인을 추적할 점이 없습니다</translation>
    </message>
    <message>
        <source>No polylines have been computed</source>
        <translation>계산된 폴리라인이 없습니다</translation>
    </message>
    <message>
        <source>Failed to transfer point cloud to project</source>
        <translation>포인트 클라우드를 프로젝트로 옮기지 못했습니다</translation>
    </message>
    <message>
        <source>Failed to initialize project</source>
        <translation>프로젝트를 초기화하지 못했습니다</translation>
    </message>
    <message>
        <source>No points to process</source>
        <translation>처리할 점이 없습니다</translation>
    </message>
    <message>
        <source>Unable to save project</source>
        <translation>프로젝트를 저장할 수 없습니다</translation>
    </message>
    <message>
        <source>Active point cloud detected. This should not happen</source>
        <translation>활성 포인트 클라우드가 감지되었습니다. 이런 일은 일어나면 안 됩니다</translation>
    </message>
    <message>
        <source>The project&apos;s data could not be written.</source>
        <translation>프로젝트의 데이터를 쓸 수 없습니다.</translation>
    </message>
    <message>
        <source>The disk is full: the project&apos;s data could not be written to %1. Free some space on the disk and import again.</source>
        <translation>디스크가 가득 찼습니다: 프로젝트의 데이터를 %1에 쓸 수 없습니다. 디스크 공간을 확보한 뒤 다시 가져오십시오.</translation>
    </message>
    <message>
        <source>The project&apos;s data could not be written to %1.</source>
        <translation>프로젝트의 데이터를 %1에 쓸 수 없습니다.</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>취소됨</translation>
    </message>
    <message>
        <source>The disk is full: %1. Free some space on the disk and compute the mesh again.</source>
        <translation>디스크가 가득 찼습니다: %1. 디스크 공간을 확보한 후 메시를 다시 계산하십시오.</translation>
    </message>
</context>
</TS>
