<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>AppData</name>
    <message>
        <source>Potentially incompatible application version</source>
        <translation>应用程序版本可能不兼容</translation>
    </message>
    <message>
        <source>The project file was created with a newer version of the application. Opening and saving the project may lead to data loss.</source>
        <translation>项目文件由较新版本的应用程序创建。打开并保存该项目可能导致数据丢失。</translation>
    </message>
    <message>
        <source>Continue anyways?</source>
        <translation>仍要继续吗？</translation>
    </message>
</context>
<context>
    <name>AppDataCleanupAssetMap</name>
    <message>
        <source>Delete Cleanup</source>
        <translation>删除清理</translation>
    </message>
    <message>
        <source>Do you really want to delete?</source>
        <translation>确实要删除吗？</translation>
    </message>
</context>
<context>
    <name>AreaReportWidget</name>
    <message>
        <source>Multiple type labels</source>
        <translation>多个类型标签</translation>
    </message>
    <message>
        <source>Multiple area labels</source>
        <translation>多个面积标签</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>合计</translation>
    </message>
</context>
<context>
    <name>Cleanup</name>
    <message>
        <source>Define a selection lasso. Double-Click to close</source>
        <translation>定义选择套索。双击闭合</translation>
    </message>
    <message>
        <source>Hold to unselect</source>
        <translation>按住以取消选择</translation>
    </message>
    <message>
        <source>Select points within the sphere</source>
        <translation>选择球体内的点</translation>
    </message>
    <message>
        <source>Change radius of sphere</source>
        <translation>更改球体半径</translation>
    </message>
    <message>
        <source>Move plane back and forth</source>
        <translation>前后移动平面</translation>
    </message>
    <message>
        <source>Select points behind plane (Enter)</source>
        <translation>选择平面后方的点 (Enter)</translation>
    </message>
    <message>
        <source>Pick some points to define a plane</source>
        <translation>选取若干点以定义平面</translation>
    </message>
    <message>
        <source>Extrude the base polygon</source>
        <translation>拉伸基础多边形</translation>
    </message>
    <message>
        <source>Accept selection (Enter)</source>
        <translation>接受选择 (Enter)</translation>
    </message>
    <message>
        <source>Move base polygon back and forth</source>
        <translation>前后移动基础多边形</translation>
    </message>
    <message>
        <source>Accept first offset (Enter)</source>
        <translation>接受第一个偏移 (Enter)</translation>
    </message>
    <message>
        <source>Pick some points to define a polygon. Double-Click to close</source>
        <translation>选取若干点以定义多边形。双击闭合</translation>
    </message>
    <message>
        <source>Select red parts to identify cleanup operations to remove. Remove operations by hitting the accept button</source>
        <translation>选择红色部分以确定要移除的清理操作。点击接受按钮移除这些操作</translation>
    </message>
    <message>
        <source>Pick flat regions to select points</source>
        <translation>选取平坦区域以选择点</translation>
    </message>
    <message>
        <source>Extrude Triangles</source>
        <translation>拉伸三角形</translation>
    </message>
    <message>
        <source>Input boundaries of the extrusion</source>
        <translation>输入拉伸边界</translation>
    </message>
    <message>
        <source>Lower Offset</source>
        <translation>下偏移</translation>
    </message>
    <message>
        <source>Upper Offset</source>
        <translation>上偏移</translation>
    </message>
    <message>
        <source>Polygon offset</source>
        <translation>多边形偏移</translation>
    </message>
    <message>
        <source>Offset</source>
        <translation>偏移</translation>
    </message>
    <message>
        <source>Load occluder</source>
        <translation>加载遮挡物</translation>
    </message>
    <message>
        <source>Selecting occluded points</source>
        <translation>正在选择被遮挡的点</translation>
    </message>
</context>
<context>
    <name>CloudObject</name>
    <message>
        <source>it was saved for %1 points, the point file holds %2</source>
        <translation>它是为 %1 个点保存的，点文件包含 %2 个点</translation>
    </message>
    <message>
        <source>it was saved for other points of the same count</source>
        <translation>它是为数量相同的其他点保存的</translation>
    </message>
    <message>
        <source>it names points beyond the %1 of the point file</source>
        <translation>它指向点文件 %1 个点之外的点</translation>
    </message>
    <message>
        <source>its regions hold %1 of the %2 points</source>
        <translation>其区域包含 %2 个点中的 %1 个</translation>
    </message>
    <message>
        <source>The region graph of %1 does not belong to its points (%2). It is set aside: all %3 points are kept, without regions; extract the planes again to get them back.</source>
        <translation>%1 的区域图与其点不符（%2）。它已被搁置：全部 %3 个点均保留，但没有区域；请重新提取平面以恢复区域。</translation>
    </message>
</context>
<context>
    <name>ConstructionAssets</name>
    <message>
        <source>yz-Plane | Axis = x</source>
        <translation>yz 平面 | 轴 = x</translation>
    </message>
    <message>
        <source>zx-Plane | Axis = y</source>
        <translation>zx 平面 | 轴 = y</translation>
    </message>
    <message>
        <source>xy-Plane | Axis = z</source>
        <translation>xy 平面 | 轴 = z</translation>
    </message>
</context>
<context>
    <name>DataObject</name>
    <message>
        <source>Point Cloud</source>
        <translation>点云</translation>
    </message>
    <message>
        <source>Surface Model</source>
        <translation>表面模型</translation>
    </message>
    <message>
        <source>Colored Mesh</source>
        <translation>彩色网格</translation>
    </message>
    <message>
        <source>Distance Mesh</source>
        <translation>距离网格</translation>
    </message>
    <message>
        <source>Sketch</source>
        <translation>草图</translation>
    </message>
    <message>
        <source>Point Model</source>
        <translation>点模型</translation>
    </message>
    <message>
        <source>Generated Data</source>
        <translation>生成的数据</translation>
    </message>
    <message>
        <source>Floorplan</source>
        <translation>平面图</translation>
    </message>
    <message>
        <source>Measurements</source>
        <translation>测量</translation>
    </message>
    <message>
        <source>Mesh</source>
        <translation>网格</translation>
    </message>
    <message>
        <source>Exported to</source>
        <translation>已导出到</translation>
    </message>
    <message>
        <source>Object of type %1</source>
        <translation>%1 类型的对象</translation>
    </message>
</context>
<context>
    <name>DialogImport</name>
    <message>
        <source>Create Project</source>
        <translation>创建项目</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Show more options</source>
        <translation>显示更多选项</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Point Cloud</source>
        <translation>点云</translation>
    </message>
    <message>
        <source>Cleanup</source>
        <translation>清理</translation>
    </message>
    <message>
        <source>Density</source>
        <translation>密度</translation>
    </message>
    <message>
        <source>Accuracy</source>
        <translation>精度</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>Normals</source>
        <translation>法线</translation>
    </message>
    <message>
        <source>Unit in data</source>
        <translation>数据单位</translation>
    </message>
    <message>
        <source>Foot Standard in data</source>
        <translation>数据的英尺标准</translation>
    </message>
</context>
<context>
    <name>DialogStartScreen</name>
    <message>
        <source>Get Started</source>
        <translation>开始</translation>
    </message>
</context>
<context>
    <name>Export</name>
    <message>
        <source>Export table</source>
        <translation>导出表格</translation>
    </message>
    <message>
        <source>Export Mesh</source>
        <translation>导出网格</translation>
    </message>
    <message>
        <source>Export Measurements</source>
        <translation>导出测量</translation>
    </message>
    <message>
        <source>Export Points</source>
        <translation>导出点</translation>
    </message>
    <message>
        <source>Export Surface Model</source>
        <translation>导出表面模型</translation>
    </message>
    <message>
        <source>Export Floorplan</source>
        <translation>导出平面图</translation>
    </message>
    <message>
        <source>Export Sketch</source>
        <translation>导出草图</translation>
    </message>
</context>
<context>
    <name>FPIntegrationErrors</name>
    <message>
        <source>Expecting one name for each floor element</source>
        <translation>每个楼层元素需要一个名称</translation>
    </message>
    <message>
        <source>Unable to handle input model with holes</source>
        <translation>无法处理带孔的输入模型</translation>
    </message>
    <message>
        <source>Degenerated area model</source>
        <translation>退化的面积模型</translation>
    </message>
    <message>
        <source>Unable to handle room model with holes</source>
        <translation>无法处理带孔的房间模型</translation>
    </message>
    <message>
        <source>Unable to handle living-space model with holes</source>
        <translation>无法处理带孔的居住面积模型</translation>
    </message>
    <message>
        <source>Rooms directly connected</source>
        <translation>房间直接相连</translation>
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
        <translation>立体光刻文件</translation>
    </message>
    <message>
        <source>Excel File</source>
        <translation>Excel 文件</translation>
    </message>
    <message>
        <source>Comma-separated values</source>
        <translation>逗号分隔值</translation>
    </message>
    <message>
        <source>Orthophoto as Drawing Interchange File</source>
        <translation>Drawing Interchange 文件格式的正射影像</translation>
    </message>
    <message>
        <source>Geometry as Drawing Interchange File</source>
        <translation>Drawing Interchange 文件格式的几何体</translation>
    </message>
    <message>
        <source>ASCII Point Data</source>
        <translation>ASCII 点数据</translation>
    </message>
    <message>
        <source>E57 File</source>
        <translation>E57 文件</translation>
    </message>
    <message>
        <source>Text file</source>
        <translation>文本文件</translation>
    </message>
    <message>
        <source>Autodesk ReCap Project</source>
        <translation>Autodesk ReCap 项目</translation>
    </message>
    <message>
        <source>Scalable Vector Graphics</source>
        <translation>Scalable Vector Graphics</translation>
    </message>
    <message>
        <source>Drawing Interchange File</source>
        <translation>Drawing Interchange 文件</translation>
    </message>
    <message>
        <source>WUFI Plus - Geometric Data File</source>
        <translation>WUFI Plus - 几何数据文件</translation>
    </message>
</context>
<context>
    <name>FileTools</name>
    <message>
        <source>the folder is read-only</source>
        <translation>文件夹为只读</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>磁盘已满</translation>
    </message>
    <message>
        <source>the folder may not be written</source>
        <translation>不允许写入该文件夹</translation>
    </message>
    <message>
        <source>the file could not be written</source>
        <translation>无法写入文件</translation>
    </message>
</context>
<context>
    <name>FileTypeFilter</name>
    <message>
        <source>All types (%1)</source>
        <translation>所有类型 (%1)</translation>
    </message>
</context>
<context>
    <name>FloorPlan</name>
    <message>
        <source>1m Line</source>
        <translation>1 米线</translation>
    </message>
    <message>
        <source>2m Line</source>
        <translation>2 米线</translation>
    </message>
    <message>
        <source>Ceiling Line</source>
        <translation>天花板线</translation>
    </message>
    <message>
        <source>Select layout</source>
        <translation>选择布局</translation>
    </message>
    <message>
        <source>Select 1m area</source>
        <translation>选择 1 米面积</translation>
    </message>
    <message>
        <source>Select 2m area</source>
        <translation>选择 2 米面积</translation>
    </message>
    <message>
        <source>Select ceiling area</source>
        <translation>选择天花板面积</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>选择</translation>
    </message>
    <message>
        <source>Visualization</source>
        <translation>显示</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>合计</translation>
    </message>
    <message>
        <source>Show layout</source>
        <translation>显示布局</translation>
    </message>
    <message>
        <source>Show area labels</source>
        <translation>显示面积标签</translation>
    </message>
    <message>
        <source>Show 1m area</source>
        <translation>显示 1 米面积</translation>
    </message>
    <message>
        <source>Show 2m area</source>
        <translation>显示 2 米面积</translation>
    </message>
    <message>
        <source>Show ceiling area</source>
        <translation>显示天花板面积</translation>
    </message>
    <message>
        <source>Show lines at sloping roof</source>
        <translation>显示坡屋顶处的线</translation>
    </message>
    <message>
        <source>Show 1m contour points</source>
        <translation>显示 1 米轮廓点</translation>
    </message>
    <message>
        <source>Show 2m contour points</source>
        <translation>显示 2 米轮廓点</translation>
    </message>
    <message>
        <source>Show ceiling points</source>
        <translation>显示天花板点</translation>
    </message>
    <message>
        <source>Show measurements</source>
        <translation>显示尺寸标注</translation>
    </message>
    <message>
        <source>1m contour</source>
        <translation>1 米轮廓</translation>
    </message>
    <message>
        <source>2m contour</source>
        <translation>2 米轮廓</translation>
    </message>
    <message>
        <source>Ceiling contour</source>
        <translation>天花板轮廓</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Custom font size</source>
        <translation>自定义字号</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>颜色</translation>
    </message>
    <message>
        <source>Custom text</source>
        <translation>自定义文本</translation>
    </message>
    <message>
        <source>Area stamp configuration</source>
        <translation>面积印章配置</translation>
    </message>
    <message>
        <source>Area ground color</source>
        <translation>面积底色</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>格式</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>比例</translation>
    </message>
    <message>
        <source>Restore Default</source>
        <translation>恢复默认值</translation>
    </message>
    <message>
        <source>Floorplan configuration</source>
        <translation>平面图配置</translation>
    </message>
    <message>
        <source>LA</source>
        <translation>居住</translation>
    </message>
    <message>
        <source>FA</source>
        <translation>地面</translation>
    </message>
    <message>
        <source>WA</source>
        <translation>窗户</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>高度</translation>
    </message>
    <message>
        <source> - (!) %1 m² at %2 m (%3% FA)</source>
        <translation> - (!) %1 m²，位于 %2 m（地面面积的 %3%）</translation>
    </message>
    <message>
        <source>UA</source>
        <translation>使用</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>体积</translation>
    </message>
    <message>
        <source>Walls</source>
        <translation>墙</translation>
    </message>
    <message>
        <source>Stairs</source>
        <translation>楼梯</translation>
    </message>
    <message>
        <source>Windows</source>
        <translation>窗户</translation>
    </message>
    <message>
        <source>Doors</source>
        <translation>门</translation>
    </message>
    <message>
        <source>Measurements</source>
        <translation>测量</translation>
    </message>
    <message>
        <source>Area stamps</source>
        <translation>面积印章</translation>
    </message>
    <message>
        <source>Configure</source>
        <translation>配置</translation>
    </message>
    <message>
        <source>Floor area</source>
        <translation>地面面积</translation>
    </message>
    <message>
        <source>Usable area</source>
        <translation>使用面积</translation>
    </message>
    <message>
        <source>Living area</source>
        <translation>居住面积</translation>
    </message>
    <message>
        <source>Window area</source>
        <translation>窗户面积</translation>
    </message>
    <message>
        <source>Warnings</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Living Area</source>
        <translation>居住面积</translation>
    </message>
    <message>
        <source>Usable Area</source>
        <translation>使用面积</translation>
    </message>
    <message>
        <source>Total Area</source>
        <translation>总面积</translation>
    </message>
    <message>
        <source>Area 1m Contour</source>
        <translation>1 米轮廓面积</translation>
    </message>
    <message>
        <source>Area 2m Contour</source>
        <translation>2 米轮廓面积</translation>
    </message>
    <message>
        <source>Ceiling Contour</source>
        <translation>天花板轮廓</translation>
    </message>
</context>
<context>
    <name>FloorPlanBaseConfigWidgetUI</name>
    <message>
        <source>Properties</source>
        <translation>属性</translation>
    </message>
    <message>
        <source>Influence</source>
        <translation>影响</translation>
    </message>
</context>
<context>
    <name>FloorPlanComputeGuidelines</name>
    <message>
        <source>Import *.ini file with different guidelines.</source>
        <translation>导入包含不同准则的 *.ini 文件。</translation>
    </message>
    <message>
        <source>Each section [SECTION_NAME] must contain the respective parameters.</source>
        <translation>每个节 [SECTION_NAME] 必须包含相应的参数。</translation>
    </message>
    <message>
        <source>Example file with two guidelines</source>
        <translation>包含两个准则的示例文件</translation>
    </message>
</context>
<context>
    <name>FloorPlanComputeGuidelinesWidgetUI</name>
    <message>
        <source>Compute Guideline</source>
        <translation>计算准则</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>导入</translation>
    </message>
</context>
<context>
    <name>FloorPlanEditor</name>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Expecting two anti-parallel polyline clusters.</source>
        <translation>需要两组方向相反的多段线。</translation>
    </message>
    <message>
        <source>Override measured wall thickness?</source>
        <translation>覆盖测得的墙厚吗？</translation>
    </message>
    <message>
        <source>Wall thickness:</source>
        <translation>墙厚：</translation>
    </message>
</context>
<context>
    <name>FloorPlanReportWidget</name>
    <message>
        <source>Total</source>
        <translation>合计</translation>
    </message>
    <message>
        <source>Living Area</source>
        <translation>居住面积</translation>
    </message>
    <message>
        <source>Usable Area</source>
        <translation>使用面积</translation>
    </message>
    <message>
        <source>Total Area</source>
        <translation>总面积</translation>
    </message>
    <message>
        <source>Area 1m Contour</source>
        <translation>1 米轮廓面积</translation>
    </message>
    <message>
        <source>Area 2m Contour</source>
        <translation>2 米轮廓面积</translation>
    </message>
    <message>
        <source>Ceiling Contour</source>
        <translation>天花板轮廓</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>体积</translation>
    </message>
</context>
<context>
    <name>GeoCoordStatisticWidget</name>
    <message>
        <source>Save Report</source>
        <translation>保存报告</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>GeoCoordTargetDeleteDialog</name>
    <message>
        <source>Do you want to remove or reset target &apos;%1&apos;?</source>
        <translation>要移除还是重置标靶“%1”？</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>重置</translation>
    </message>
    <message>
        <source>Removes the detected or manual picked correspondence. Target will not be used.</source>
        <translation>移除检测到或手动选取的对应关系。该标靶将不被使用。</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>移除</translation>
    </message>
    <message>
        <source>Deletes the target from the list.</source>
        <translation>从列表中删除该标靶。</translation>
    </message>
    <message>
        <source>Remove or reset target</source>
        <translation>移除或重置标靶</translation>
    </message>
</context>
<context>
    <name>GeoCoordWidgetUI</name>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>导入</translation>
    </message>
    <message>
        <source>Detect</source>
        <translation>检测</translation>
    </message>
    <message>
        <source>Emphasize</source>
        <translation>突出显示</translation>
    </message>
</context>
<context>
    <name>GeoTargetInputDialog</name>
    <message>
        <source>Georeferenced Target</source>
        <translation>地理参考标靶</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>GeoTargetInputDialogUI</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>UTM - Coordinates</source>
        <translation>UTM 坐标</translation>
    </message>
    <message>
        <source>Easting</source>
        <translation>东坐标</translation>
    </message>
    <message>
        <source>Northing</source>
        <translation>北坐标</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>高度</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>属性</translation>
    </message>
    <message>
        <source>Weight</source>
        <translation>权重</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>Diameter</source>
        <translation>直径</translation>
    </message>
</context>
<context>
    <name>GeoreferencedTarget</name>
    <message>
        <source>Manual</source>
        <translation>手动</translation>
    </message>
    <message>
        <source>Sphere</source>
        <translation>球体</translation>
    </message>
    <message>
        <source>Checkerboard</source>
        <translation>棋盘格</translation>
    </message>
</context>
<context>
    <name>GeoreferencedTargetVec</name>
    <message>
        <source>Import files with georeferenced targets.</source>
        <translation>导入包含地理参考标靶的文件。</translation>
    </message>
    <message>
        <source>Targets can be &apos;Manual&apos; or &apos;Sphere&apos;.</source>
        <translation>标靶可以是 &apos;Manual&apos; 或 &apos;Sphere&apos;。</translation>
    </message>
    <message>
        <source>Each line must be formatted according to</source>
        <translation>每行的格式必须为</translation>
    </message>
    <message>
        <source>Example with a standard sphere (0.145m), a sphere with diameter=0.1m and a manual position with weight 0.5:</source>
        <translation>示例：一个标准球体 (0.145m)、一个直径 0.1m 的球体和一个权重为 0.5 的手动位置：</translation>
    </message>
</context>
<context>
    <name>GeoreferencedTransformation</name>
    <message>
        <source>Target</source>
        <translation>标靶</translation>
    </message>
    <message>
        <source>Not detected</source>
        <translation>未检测到</translation>
    </message>
    <message>
        <source>Manually picked</source>
        <translation>手动选取</translation>
    </message>
    <message numerus="yes">
        <source>Detected in %n scan(s)</source>
        <translation>
            <numerusform>在 %n 个扫描中检测到</numerusform>
        </translation>
    </message>
    <message>
        <source>Average error</source>
        <translation>平均误差</translation>
    </message>
    <message>
        <source>Maximum error</source>
        <translation>最大误差</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>结果</translation>
    </message>
    <message>
        <source>Inliers</source>
        <translation>内点</translation>
    </message>
    <message>
        <source>Deviation</source>
        <translation>偏差</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
</context>
<context>
    <name>HudMultiSelectWidget</name>
    <message>
        <source>Labels</source>
        <translation>标签</translation>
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
        <translation>建模</translation>
    </message>
    <message>
        <source>Add new planar surface polygons (A)</source>
        <translation>添加新的平面表面多边形 (A)</translation>
    </message>
    <message>
        <source>A</source>
        <translation>A</translation>
    </message>
    <message>
        <source>Add new 3D points</source>
        <translation>添加新的 3D 点</translation>
    </message>
    <message>
        <source>Intersect two surface polygons (I)</source>
        <translation>使两个表面多边形相交 (I)</translation>
    </message>
    <message>
        <source>I</source>
        <translation>I</translation>
    </message>
    <message>
        <source>Extrude an existing surface polygon (E)</source>
        <translation>拉伸现有表面多边形 (E)</translation>
    </message>
    <message>
        <source>E</source>
        <translation>E</translation>
    </message>
    <message>
        <source>Move vertices of surface polygons (M)</source>
        <translation>移动表面多边形的顶点 (M)</translation>
    </message>
    <message>
        <source>M</source>
        <translation>M</translation>
    </message>
    <message>
        <source>Split edges of surface polygons (S)</source>
        <translation>拆分表面多边形的边 (S)</translation>
    </message>
    <message>
        <source>S</source>
        <translation>S</translation>
    </message>
    <message>
        <source>Model special elements like doors and windows</source>
        <translation>对门窗等特殊元素建模</translation>
    </message>
    <message>
        <source>Generate</source>
        <translation>生成</translation>
    </message>
    <message>
        <source>Generate a 2D Sketch by projecting the faces of the selected surface elements</source>
        <translation>通过投影所选表面元素的面生成 2D 草图</translation>
    </message>
    <message>
        <source>Generate a 2D Sketch by intersecting a plane with existing surface elements</source>
        <translation>通过平面与现有表面元素相交生成 2D 草图</translation>
    </message>
    <message>
        <source>Generate a 2D Sketch by intersecting a plane with the point cloud</source>
        <translation>通过平面与点云相交生成 2D 草图</translation>
    </message>
    <message>
        <source>Measurement</source>
        <translation>测量</translation>
    </message>
    <message>
        <source>Measure distances and angles between objects</source>
        <translation>测量对象之间的距离和角度</translation>
    </message>
    <message>
        <source>Generate a textured mesh to visualize the deviation between model and point cloud</source>
        <translation>生成显示模型与点云偏差的纹理网格</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>File</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>导出</translation>
    </message>
    <message>
        <source>Load recent project</source>
        <translation>加载最近的项目</translation>
    </message>
    <message>
        <source>Load Recent</source>
        <translation>最近打开</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>View</source>
        <translation>视图</translation>
    </message>
    <message>
        <source>Point Cloud Colors</source>
        <translation>点云颜色</translation>
    </message>
    <message>
        <source>Bounding Box</source>
        <translation>包围盒</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>创建</translation>
    </message>
    <message>
        <source>Create new project</source>
        <translation>创建新项目</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>加载</translation>
    </message>
    <message>
        <source>Load existing project</source>
        <translation>加载现有项目</translation>
    </message>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>Undo last modelling step</source>
        <translation>撤销上一步建模</translation>
    </message>
    <message>
        <source>Ctrl+Z</source>
        <translation>Ctrl+Z</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>重做</translation>
    </message>
    <message>
        <source>Redo last modelling step</source>
        <translation>重做上一步建模</translation>
    </message>
    <message>
        <source>Ctrl+Y</source>
        <translation>Ctrl+Y</translation>
    </message>
    <message>
        <source>Show Scan-Positions</source>
        <translation>显示扫描位置</translation>
    </message>
    <message>
        <source>Show / Hide Scan-Positions</source>
        <translation>显示/隐藏扫描位置</translation>
    </message>
    <message>
        <source>P</source>
        <translation>P</translation>
    </message>
    <message>
        <source>Inspect</source>
        <translation>检查</translation>
    </message>
    <message>
        <source>Inspect generated 3D Model</source>
        <translation>检查生成的三维模型</translation>
    </message>
    <message>
        <source>V</source>
        <translation>V</translation>
    </message>
    <message>
        <source>Show Coordinate System</source>
        <translation>显示坐标系</translation>
    </message>
    <message>
        <source>Show / Hide Coordinate System</source>
        <translation>显示/隐藏坐标系</translation>
    </message>
    <message>
        <source>C</source>
        <translation>C</translation>
    </message>
    <message>
        <source>Coordinate System</source>
        <translation>坐标系</translation>
    </message>
    <message>
        <source>Define a coordinate system for generated meshes and sketches.</source>
        <translation>为生成的网格和草图定义坐标系。</translation>
    </message>
    <message>
        <source>Highlight Regions</source>
        <translation>突出显示区域</translation>
    </message>
    <message>
        <source>Planar regions are visualized in separate colors</source>
        <translation>平面区域以不同颜色显示</translation>
    </message>
    <message>
        <source>F2</source>
        <translation>F2</translation>
    </message>
    <message>
        <source>True Colors</source>
        <translation>真实颜色</translation>
    </message>
    <message>
        <source>Uses point colors to colorize point cloud</source>
        <translation>使用点颜色为点云着色</translation>
    </message>
    <message>
        <source>F3</source>
        <translation>F3</translation>
    </message>
    <message>
        <source>Plain White</source>
        <translation>纯白</translation>
    </message>
    <message>
        <source>Plain white and shaded point cloud</source>
        <translation>白色带阴影的点云</translation>
    </message>
    <message>
        <source>F1</source>
        <translation>F1</translation>
    </message>
    <message>
        <source>Toggle Overview</source>
        <translation>切换概览</translation>
    </message>
    <message>
        <source>Zoom out / Dive into Scene</source>
        <translation>缩小 / 进入场景</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Space</translation>
    </message>
    <message>
        <source>Nearest Scan-Position</source>
        <translation>最近的扫描位置</translation>
    </message>
    <message>
        <source>Fly to nearest Scan-Position</source>
        <translation>飞到最近的扫描位置</translation>
    </message>
    <message>
        <source>N</source>
        <translation>N</translation>
    </message>
    <message>
        <source>Show Log</source>
        <translation>显示日志</translation>
    </message>
    <message>
        <source>Show session log or previous logs</source>
        <translation>显示本次会话日志或以前的日志</translation>
    </message>
    <message>
        <source>Add Construction Plane</source>
        <translation>添加构造平面</translation>
    </message>
    <message>
        <source>Construct planes for modeling and measurements</source>
        <translation>构造用于建模和测量的平面</translation>
    </message>
    <message>
        <source>Area Report</source>
        <translation>面积报告</translation>
    </message>
    <message>
        <source>Create a table listing the areas of the modelled surfaces.</source>
        <translation>创建列出已建模表面面积的表格。</translation>
    </message>
    <message>
        <source>Set Snapshot Filename</source>
        <translation>设置快照文件名</translation>
    </message>
    <message>
        <source>Set the base name of the snapshot image. Snapshots then have consecutive numbers.</source>
        <translation>设置快照图像的基本名称。快照随后按顺序编号。</translation>
    </message>
    <message>
        <source>Take Snapshot</source>
        <translation>拍摄快照</translation>
    </message>
    <message>
        <source>Take a snapshot and store it as specified by the filename.</source>
        <translation>拍摄快照并按指定文件名保存。</translation>
    </message>
    <message>
        <source>F5</source>
        <translation>F5</translation>
    </message>
    <message>
        <source>Show Invalid Panorama Pixels</source>
        <translation>显示无效的全景像素</translation>
    </message>
    <message>
        <source>Highlight pixels not lying on originally scanned geometry. Such pixels usually show ghosting or parallax artifacts.</source>
        <translation>突出显示不在原始扫描几何体上的像素。这些像素通常会出现重影或视差瑕疵。</translation>
    </message>
    <message>
        <source>Projection Mode</source>
        <translation>投影模式</translation>
    </message>
    <message>
        <source>O</source>
        <translation>O</translation>
    </message>
    <message>
        <source>Backface Culling</source>
        <translation>背面剔除</translation>
    </message>
    <message>
        <source>Hide surfaces seen from behind</source>
        <translation>隐藏从背面看到的表面</translation>
    </message>
    <message>
        <source>Point Cloud</source>
        <translation>点云</translation>
    </message>
    <message>
        <source>Save merged point cloud</source>
        <translation>保存合并的点云</translation>
    </message>
    <message>
        <source>Floorplan</source>
        <translation>平面图</translation>
    </message>
    <message>
        <source>Derive Floorplan from 3D model</source>
        <translation>从三维模型生成平面图</translation>
    </message>
    <message>
        <source>Dense Surface Mesh</source>
        <translation>密集表面网格</translation>
    </message>
    <message>
        <source>Generate a dense surface mesh from visible point cloud</source>
        <translation>从可见点云生成密集表面网格</translation>
    </message>
    <message>
        <source>Colorize Surfaces</source>
        <translation>为表面着色</translation>
    </message>
    <message>
        <source>Generate a textured mesh by projecting the colored point cloud onto the modeled surfaces</source>
        <translation>将彩色点云投影到已建模表面上生成纹理网格</translation>
    </message>
    <message>
        <source>Labels</source>
        <translation>标签</translation>
    </message>
    <message>
        <source>Edit user defined labels</source>
        <translation>编辑用户定义的标签</translation>
    </message>
    <message>
        <source>Living Space Report</source>
        <translation>居住面积报告</translation>
    </message>
    <message>
        <source>Save Living Space Reports from multiple Floorplans</source>
        <translation>保存多个平面图的居住面积报告</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Change global application settings</source>
        <translation>更改全局应用程序设置</translation>
    </message>
    <message>
        <source>Axis aligned</source>
        <translation>轴对齐</translation>
    </message>
    <message>
        <source>Compute an axis aligned bounding box from visible points</source>
        <translation>根据可见点计算轴对齐包围盒</translation>
    </message>
    <message>
        <source>Object oriented</source>
        <translation>面向对象</translation>
    </message>
    <message>
        <source>Compute an object oriented bounding box from visible points</source>
        <translation>根据可见点计算面向对象的包围盒</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>支持</translation>
    </message>
    <message>
        <source>User Manual</source>
        <translation>用户手册</translation>
    </message>
    <message>
        <source>Visit the user manual website</source>
        <translation>访问用户手册网站</translation>
    </message>
    <message>
        <source>Intensities</source>
        <translation>强度</translation>
    </message>
    <message>
        <source>Uses point intensities to colorize point cloud</source>
        <translation>使用点强度为点云着色</translation>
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
        <translation>门</translation>
    </message>
    <message>
        <source>Windows</source>
        <translation>窗户</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>Walls</source>
        <translation>墙</translation>
    </message>
    <message>
        <source>Fix Depth</source>
        <translation>固定深度</translation>
    </message>
    <message>
        <source>Fix Width</source>
        <translation>固定宽度</translation>
    </message>
    <message>
        <source>Attached</source>
        <translation>贴附</translation>
    </message>
    <message>
        <source>Opening</source>
        <translation>开口</translation>
    </message>
    <message>
        <source>Angle: </source>
        <translation>角度： </translation>
    </message>
    <message>
        <source>°</source>
        <translation>°</translation>
    </message>
    <message>
        <source>Inwards</source>
        <translation>向内</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>Dormer</source>
        <translation>老虎窗</translation>
    </message>
    <message>
        <source>Parts</source>
        <translation>部件</translation>
    </message>
    <message>
        <source>Hold down Ctrl to place the element at multiple sides</source>
        <translation>按住 Ctrl 可将元素放置在多个侧面</translation>
    </message>
    <message>
        <source>Sliding door</source>
        <translation>推拉门</translation>
    </message>
    <message>
        <source>Lifting sliding door</source>
        <translation>提升推拉门</translation>
    </message>
    <message>
        <source>Garage door</source>
        <translation>车库门</translation>
    </message>
</context>
<context>
    <name>ModelingElements</name>
    <message>
        <source>Left</source>
        <translation>左</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>下</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>右</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>上</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>后</translation>
    </message>
    <message>
        <source>Drag a side and move it to a planar region</source>
        <translation>拖动一个侧面并将其移到平面区域</translation>
    </message>
    <message>
        <source>Drag free in polygon direction</source>
        <translation>沿多边形方向自由拖动</translation>
    </message>
    <message>
        <source>Drag free in direction orthogonal to interface</source>
        <translation>沿垂直于界面的方向自由拖动</translation>
    </message>
    <message>
        <source>Undefined sides</source>
        <translation>未定义的侧面</translation>
    </message>
    <message numerus="yes">
        <source>Select %n wall(s) adjacent to the door</source>
        <translation>
            <numerusform>选择 %n 面与门相邻的墙</numerusform>
        </translation>
    </message>
    <message>
        <source>Drag the front-facing side close to a door-frame and drop it</source>
        <translation>将正面拖到门框附近并放下</translation>
    </message>
    <message>
        <source>Select a wall adjacent to the window</source>
        <translation>选择一面与窗户相邻的墙</translation>
    </message>
    <message>
        <source>Drag the front-facing side close to a window-frame and drop it</source>
        <translation>将正面拖到窗框附近并放下</translation>
    </message>
    <message>
        <source>The opening reaches past the wall&apos;s edge (%1) and would cut the wall apart.</source>
        <translation>洞口超出墙的边缘(%1),会把墙分成两部分。</translation>
    </message>
    <message>
        <source>Drag that side onto the opening&apos;s frame in the scan (with Control along its normal), then accept again.</source>
        <translation>将该边拖到扫描中洞口的框上(按住 Ctrl 沿其法线移动),然后再次接受。</translation>
    </message>
    <message>
        <source>The wall does not take the opening.</source>
        <translation>墙无法容纳该洞口。</translation>
    </message>
    <message>
        <source>Drag the front into the opening again, seen straight on, and check that every side lies on the frame, then accept again.</source>
        <translation>从正面看,将前面再次拖入洞口,检查每条边都位于框上,然后再次接受。</translation>
    </message>
    <message>
        <source>A chosen wall is no longer in the model. Choose the walls again.</source>
        <translation>所选的一面墙已不在模型中。请重新选择墙。</translation>
    </message>
    <message>
        <source>Not every wall of the opening is chosen. Choose the missing wall, then accept again.</source>
        <translation>洞口的墙未全部选中。请选择缺少的墙,然后再次接受。</translation>
    </message>
    <message>
        <source>A side of the opening has no area (%1).</source>
        <translation>洞口的一条边没有面积(%1)。</translation>
    </message>
</context>
<context>
    <name>MultiSelectBox</name>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>New</source>
        <translation>新建</translation>
    </message>
</context>
<context>
    <name>MultiSelectBoxUI</name>
    <message>
        <source>Title</source>
        <translation>标题</translation>
    </message>
    <message>
        <source>Header</source>
        <translation>页眉</translation>
    </message>
</context>
<context>
    <name>OverlayHeightField</name>
    <message>
        <source>Create</source>
        <translation>创建</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>点</translation>
    </message>
    <message>
        <source>Surface</source>
        <translation>表面</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>体积</translation>
    </message>
    <message>
        <source>Sampling size</source>
        <translation>采样大小</translation>
    </message>
    <message>
        <source>Tracing direction</source>
        <translation>追踪方向</translation>
    </message>
    <message>
        <source>Front and Back</source>
        <translation>正面和背面</translation>
    </message>
    <message>
        <source>Front</source>
        <translation>正面</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>后</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>OverlayMeshGeneration</name>
    <message>
        <source>Target edge length</source>
        <translation>目标边长</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>OverlayModelIntersection</name>
    <message>
        <source>Project to</source>
        <translation>投影到</translation>
    </message>
    <message>
        <source>Define the 3D location of the projection plane. It can be the selected base plane or plane used to cut the model.</source>
        <translation>定义投影平面的 3D 位置：可以是所选基准平面或切割模型的平面。</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>OverlayOrthoPhoto</name>
    <message>
        <source>Create</source>
        <translation>创建</translation>
    </message>
    <message>
        <source>Orthophoto</source>
        <translation>正射影像</translation>
    </message>
    <message>
        <source>2D Point Samples</source>
        <translation>2D 点样本</translation>
    </message>
    <message>
        <source>2D Lines</source>
        <translation>2D 线</translation>
    </message>
    <message>
        <source>Project to</source>
        <translation>投影到</translation>
    </message>
    <message>
        <source>Define the 3D location of the projection plane. It can be the selected base plane or the lower or upper bound.</source>
        <translation>定义投影平面的 3D 位置：可以是所选基准平面或下边界、上边界。</translation>
    </message>
    <message>
        <source>Coloring</source>
        <translation>着色</translation>
    </message>
    <message>
        <source>True Colors</source>
        <translation>真彩色</translation>
    </message>
    <message>
        <source>Intensities</source>
        <translation>强度</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>分辨率</translation>
    </message>
    <message>
        <source>At 500 pixel per meter each pixel has a size of 2 by 2 millimeters</source>
        <translation>每米 500 像素时，每个像素大小为 2 × 2 毫米</translation>
    </message>
    <message>
        <source> pixel per meter</source>
        <translation> 像素/米</translation>
    </message>
    <message>
        <source>Point density</source>
        <translation>点密度</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>PointCloudImport</name>
    <message>
        <source>Only one registration project can be imported at a time.</source>
        <translation>一次只能导入一个配准项目。</translation>
    </message>
    <message>
        <source>the file holds no scans</source>
        <translation>文件中没有扫描</translation>
    </message>
    <message>
        <source>the project could not be opened</source>
        <translation>无法打开项目</translation>
    </message>
    <message>
        <source>the scan could not be opened</source>
        <translation>无法打开扫描</translation>
    </message>
    <message>
        <source>the file could not be read</source>
        <translation>无法读取文件</translation>
    </message>
    <message>
        <source>files of this type cannot be imported</source>
        <translation>无法导入此类型的文件</translation>
    </message>
    <message>
        <source>Unable to read: %1</source>
        <translation>无法读取：%1</translation>
    </message>
</context>
<context>
    <name>Progress</name>
    <message>
        <source>Memory</source>
        <translation>内存</translation>
    </message>
    <message>
        <source>Estimated remaining time</source>
        <translation>预计剩余时间</translation>
    </message>
    <message>
        <source>Step %1 / %2: </source>
        <translation>步骤 %1 / %2： </translation>
    </message>
    <message>
        <source>Computing height fields</source>
        <translation>正在计算高度场</translation>
    </message>
    <message>
        <source>Prepare rendering</source>
        <translation>正在准备渲染</translation>
    </message>
    <message>
        <source>Rendering</source>
        <translation>正在渲染</translation>
    </message>
    <message>
        <source>Compute surface mesh</source>
        <translation>计算表面网格</translation>
    </message>
    <message>
        <source>Extracting planes</source>
        <translation>正在提取平面</translation>
    </message>
    <message>
        <source>Compute Contour Lines</source>
        <translation>计算等高线</translation>
    </message>
    <message>
        <source>Reading data</source>
        <translation>正在读取数据</translation>
    </message>
    <message>
        <source>Merging data</source>
        <translation>正在合并数据</translation>
    </message>
    <message>
        <source>Project to raster</source>
        <translation>投影到栅格</translation>
    </message>
    <message numerus="yes">
        <source>%n hour(s)</source>
        <translation>
            <numerusform>%n 小时</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n minute(s)</source>
        <translation>
            <numerusform>%n 分钟</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n second(s)</source>
        <translation>
            <numerusform>%n 秒</numerusform>
        </translation>
    </message>
    <message>
        <source>Project to plane</source>
        <translation>投影到平面</translation>
    </message>
    <message>
        <source>Collecting high-resolution data</source>
        <translation>正在收集高分辨率数据</translation>
    </message>
    <message>
        <source>Loading project</source>
        <translation>正在加载项目</translation>
    </message>
    <message>
        <source>Parsing ptx file</source>
        <translation>正在解析 PTX 文件</translation>
    </message>
    <message>
        <source>Loading xyz file</source>
        <translation>正在加载 XYZ 文件</translation>
    </message>
    <message>
        <source>Normal estimate</source>
        <translation>法线估计</translation>
    </message>
    <message>
        <source>Searching exposure bias</source>
        <translation>正在搜索曝光偏差</translation>
    </message>
    <message>
        <source>Init graph</source>
        <translation>初始化图</translation>
    </message>
    <message>
        <source>Labeling</source>
        <translation>标注</translation>
    </message>
    <message>
        <source>Optimizing polylines</source>
        <translation>正在优化多段线</translation>
    </message>
    <message>
        <source>Computing normals</source>
        <translation>正在计算法线</translation>
    </message>
    <message>
        <source>Project Points</source>
        <translation>投影点</translation>
    </message>
    <message>
        <source>Filtering</source>
        <translation>过滤</translation>
    </message>
    <message>
        <source>Clipping</source>
        <translation>裁剪</translation>
    </message>
    <message>
        <source>Computing Mesh to Cloud Distances</source>
        <translation>正在计算网格到点云的距离</translation>
    </message>
    <message>
        <source>Texturing</source>
        <translation>纹理映射</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Cancelling ...</source>
        <translation>正在取消 ...</translation>
    </message>
</context>
<context>
    <name>QGLViewerWidget</name>
    <message>
        <source>Error loading GL functions</source>
        <translation>加载 GL 函数时出错</translation>
    </message>
    <message>
        <source>Could not load OpenGL functions for this machine. Have you installed all the appropriate drivers for the GPU?</source>
        <translation>无法在此计算机上加载 OpenGL 函数。是否已安装适用于 GPU 的全部驱动程序？</translation>
    </message>
</context>
<context>
    <name>QMessageBox</name>
    <message>
        <source>Current OpenGL version: %1.%2 should be &gt;= 3.3</source>
        <translation>当前 OpenGL 版本：%1.%2，应 &gt;= 3.3</translation>
    </message>
    <message>
        <source>You can proceed, but this might cause visualization problems</source>
        <translation>可以继续，但可能会出现显示问题</translation>
    </message>
    <message>
        <source>System does not meet recommended requirements.</source>
        <translation>系统不满足推荐的要求。</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Confirm Deletion</source>
        <translation>确认删除</translation>
    </message>
</context>
<context>
    <name>ReCap</name>
    <message>
        <source>Autodesk ReCap files (.rcp, .rcs) cannot be used: this installation has no Autodesk ReCap support.</source>
        <translation>无法使用 Autodesk ReCap 文件（.rcp、.rcs）：此安装不支持 Autodesk ReCap。</translation>
    </message>
</context>
<context>
    <name>RegistrationStatisticsWidgetUI</name>
    <message>
        <source>Fly to previous large error</source>
        <translation>飞到上一个大误差</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Large Errors</source>
        <translation>大误差</translation>
    </message>
    <message>
        <source>Fly to next large error</source>
        <translation>飞到下一个大误差</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>报告</translation>
    </message>
</context>
<context>
    <name>ReportPage</name>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>导出</translation>
    </message>
</context>
<context>
    <name>SettingsConfigWidget</name>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Navigation</source>
        <translation>导航</translation>
    </message>
    <message>
        <source>Orientation Gizmo</source>
        <translation>方向指示器</translation>
    </message>
    <message>
        <source>Default Rotation</source>
        <translation>默认旋转</translation>
    </message>
    <message>
        <source>Reverse Mousewheel</source>
        <translation>反转鼠标滚轮</translation>
    </message>
    <message>
        <source>Language and Metric</source>
        <translation>语言和单位</translation>
    </message>
    <message>
        <source>Switch to</source>
        <translation>切换到</translation>
    </message>
    <message>
        <source>Unit of length</source>
        <translation>长度单位</translation>
    </message>
    <message>
        <source>Foot Standard</source>
        <translation>英尺标准</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
</context>
<context>
    <name>SurfaceElement</name>
    <message>
        <source>Unable to add single, primary boundary</source>
        <translation>无法添加单个主边界</translation>
    </message>
    <message>
        <source>Degenerated primary polygon</source>
        <translation>退化的主多边形</translation>
    </message>
    <message>
        <source>Unable to merge secondary into primary boundary</source>
        <translation>无法将次边界合并到主边界</translation>
    </message>
    <message>
        <source>Separating primary boundary into two components not supported</source>
        <translation>不支持将主边界分成两个部分</translation>
    </message>
    <message>
        <source>Unable to triangulate this configuration.</source>
        <translation>无法对此配置进行三角剖分。</translation>
    </message>
    <message>
        <source>Separating primary boundary into multiple components not supported</source>
        <translation>不支持将主边界分成多个部分</translation>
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
        <translation>米</translation>
    </message>
    <message>
        <source>Centimeter</source>
        <translation>厘米</translation>
    </message>
    <message>
        <source>Millimeter</source>
        <translation>毫米</translation>
    </message>
    <message>
        <source>Foot</source>
        <translation>英尺</translation>
    </message>
    <message>
        <source>Inch</source>
        <translation>英寸</translation>
    </message>
    <message>
        <source>Foot and Inch</source>
        <translation>英尺和英寸</translation>
    </message>
    <message>
        <source>International</source>
        <translation>国际</translation>
    </message>
    <message>
        <source>US Survey</source>
        <translation>美国测量</translation>
    </message>
</context>
<context>
    <name>Xol::AreaReportWidget</name>
    <message>
        <source>Step 1: Check Labels to include types</source>
        <translation>步骤 1：勾选要包含的类型标签</translation>
    </message>
    <message>
        <source>Step 2: Differentiate disjoint areas</source>
        <translation>步骤 2：区分不相交的面积</translation>
    </message>
    <message>
        <source>Step 3: Export the report</source>
        <translation>步骤 3：导出报告</translation>
    </message>
    <message>
        <source>Areas are not disjoint</source>
        <translation>面积之间存在重叠</translation>
    </message>
    <message>
        <source>The report cannot be created. Detected surface with multiple selected labels.</source>
        <translation>无法创建报告。检测到带有多个所选标签的表面。</translation>
    </message>
</context>
<context>
    <name>Xol::AreaStampDialog</name>
    <message>
        <source>Choose</source>
        <translation>选择</translation>
    </message>
</context>
<context>
    <name>Xol::CameraModifierPositionTarget</name>
    <message>
        <source>Rotate around camera. Click to set target.</source>
        <translation>围绕相机旋转。单击设置目标。</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>缩放</translation>
    </message>
    <message>
        <source>Release: Target Mode</source>
        <translation>松开：目标模式</translation>
    </message>
    <message>
        <source>Hold: Target Mode</source>
        <translation>按住：目标模式</translation>
    </message>
    <message>
        <source>Rotate around target. Click to set target.</source>
        <translation>围绕目标旋转。单击设置目标。</translation>
    </message>
    <message>
        <source>Move to target</source>
        <translation>移到目标</translation>
    </message>
    <message>
        <source>Hold: Panorama Mode</source>
        <translation>按住：全景模式</translation>
    </message>
    <message>
        <source>Release: Panorama Mode</source>
        <translation>松开：全景模式</translation>
    </message>
    <message>
        <source>Move sideways</source>
        <translation>横向移动</translation>
    </message>
    <message>
        <source>Move back and forth</source>
        <translation>前后移动</translation>
    </message>
</context>
<context>
    <name>Xol::ClipPlanePicker</name>
    <message>
        <source>Select a base plane</source>
        <translation>选择基准平面</translation>
    </message>
    <message>
        <source>Offset the plane by dragging it or enter an offset value</source>
        <translation>拖动平面进行偏移或输入偏移值</translation>
    </message>
    <message>
        <source>Drag plane directly to a picked point</source>
        <translation>将平面直接拖到选取的点</translation>
    </message>
    <message>
        <source>Plane offset</source>
        <translation>平面偏移</translation>
    </message>
    <message>
        <source>The clip-plane set is full: no further plane can be added</source>
        <translation>剪切平面已满：无法再添加平面</translation>
    </message>
</context>
<context>
    <name>Xol::ConstructionPlanePicker</name>
    <message>
        <source>Select a method to define a plane</source>
        <translation>选择定义平面的方法</translation>
    </message>
    <message>
        <source>Select n points to define a plane</source>
        <translation>选取 n 个点以定义平面</translation>
    </message>
    <message>
        <source>Restrict radius of point-selection</source>
        <translation>限制点选择半径</translation>
    </message>
    <message>
        <source>Use mousewheel to change selection radius</source>
        <translation>使用鼠标滚轮更改选择半径</translation>
    </message>
    <message>
        <source>Pick a point to define a base point</source>
        <translation>选取一个点作为基点</translation>
    </message>
    <message>
        <source>Enable direct point picking</source>
        <translation>启用直接选点</translation>
    </message>
    <message>
        <source>Disable vertex snapping</source>
        <translation>禁用顶点捕捉</translation>
    </message>
    <message>
        <source>Pick regions to define the plane normal</source>
        <translation>选取区域以定义平面法线</translation>
    </message>
    <message>
        <source>Type plane offset</source>
        <translation>输入平面偏移</translation>
    </message>
</context>
<context>
    <name>Xol::CutPlanePickerMeshIntersection</name>
    <message>
        <source>Offset the plane by dragging it or enter an offset value</source>
        <translation>拖动平面进行偏移或输入偏移值</translation>
    </message>
</context>
<context>
    <name>Xol::CutPlanePickerPointProjection</name>
    <message>
        <source>second</source>
        <translation>第二个</translation>
    </message>
    <message>
        <source>first</source>
        <translation>第一个</translation>
    </message>
    <message>
        <source>Offset the %1 plane by dragging it or enter an offset value</source>
        <translation>拖动%1平面进行偏移或输入偏移值</translation>
    </message>
</context>
<context>
    <name>Xol::CutPlaneRegionPicker</name>
    <message>
        <source>Select a base plane</source>
        <translation>选择基准平面</translation>
    </message>
    <message>
        <source>Drag plane directly to a picked point</source>
        <translation>将平面直接拖到选取的点</translation>
    </message>
    <message>
        <source>Plane offset</source>
        <translation>平面偏移</translation>
    </message>
</context>
<context>
    <name>Xol::DataCrop</name>
    <message>
        <source>Add points of polygon to outline the region of interest</source>
        <translation>添加多边形点以勾勒感兴趣区域</translation>
    </message>
</context>
<context>
    <name>Xol::DetailsViewWidget</name>
    <message>
        <source>This operation cannot be undone.</source>
        <translation>此操作无法撤消。</translation>
    </message>
    <message>
        <source>Open Address</source>
        <translation>打开地址</translation>
    </message>
    <message>
        <source>The address %1 is not a web address. Open it anyway?</source>
        <translation>地址 %1 不是网址。仍要打开吗？</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the selected attachment?</source>
        <translation>确定要删除所选附件吗？</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the geo tag and all its attachments?</source>
        <translation>确定要删除该地理标记及其所有附件吗？</translation>
    </message>
    <message numerus="yes">
        <source>Are you sure you want to delete %n attachment(s)?</source>
        <translation>
            <numerusform>确定要删除 %n 个附件吗？</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Are you sure you want to delete %n geo tag(s) and their attachments?</source>
        <translation>
            <numerusform>确定要删除 %n 个地理标记及其附件吗？</numerusform>
        </translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>打开文件夹</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>重命名</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Delete All</source>
        <translation>全部删除</translation>
    </message>
    <message>
        <source>Detach into New Group</source>
        <translation>分离到新组</translation>
    </message>
    <message>
        <source>Import Detail Scan</source>
        <translation>导入细节扫描</translation>
    </message>
    <message>
        <source>Navigate to location</source>
        <translation>导航到位置</translation>
    </message>
    <message>
        <source>Created: </source>
        <translation>创建时间： </translation>
    </message>
    <message>
        <source>Scanner:</source>
        <translation>扫描仪：</translation>
    </message>
    <message>
        <source>by:</source>
        <translation>创建者：</translation>
    </message>
    <message>
        <source>Points:</source>
        <translation>点数：</translation>
    </message>
    <message>
        <source>Scan Duration:</source>
        <translation>扫描时长：</translation>
    </message>
    <message>
        <source>select &quot;Show&quot; for more information</source>
        <translation>选择&quot;显示&quot;以查看更多信息</translation>
    </message>
    <message>
        <source>Geo Tags</source>
        <translation>地理标记</translation>
    </message>
    <message>
        <source>Geo Tags Preview</source>
        <translation>地理标记预览</translation>
    </message>
    <message>
        <source>Scene</source>
        <translation>场景</translation>
    </message>
    <message>
        <source>Group Geo Tags</source>
        <translation>组地理标记</translation>
    </message>
    <message>
        <source>Categories</source>
        <translation>类别</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>描述</translation>
    </message>
    <message>
        <source>Attachments</source>
        <translation>附件</translation>
    </message>
</context>
<context>
    <name>Xol::DialogErrorMeshComputation</name>
    <message>
        <source>Visualize Point-to-Mesh Distances</source>
        <translation>显示点到网格的距离</translation>
    </message>
    <message>
        <source>Max: </source>
        <translation>最大值： </translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Compute</source>
        <translation>计算</translation>
    </message>
    <message>
        <source>Min: </source>
        <translation>最小值：</translation>
    </message>
</context>
<context>
    <name>Xol::DialogHeightField</name>
    <message>
        <source>Height field computation</source>
        <translation>高度场计算</translation>
    </message>
    <message>
        <source>1 sample per </source>
        <translation>1 个样本/ </translation>
    </message>
    <message>
        <source>Create sample points lying on the surface near the selected polygon</source>
        <translation>在所选多边形附近的表面上创建样本点</translation>
    </message>
    <message>
        <source>Create a mesh approximating the surface close to the selected polygon</source>
        <translation>创建逼近所选多边形附近表面的网格</translation>
    </message>
    <message>
        <source>Create a volumetric mesh. One side is the selected polygon, the other side is a mesh approximating the surface close to the selected polygon</source>
        <translation>创建体积网格。一侧是所选多边形，另一侧是逼近所选多边形附近表面的网格</translation>
    </message>
</context>
<context>
    <name>Xol::DialogMeshGeneration</name>
    <message>
        <source>Mesh Generation</source>
        <translation>网格生成</translation>
    </message>
</context>
<context>
    <name>Xol::DialogModelIntersection</name>
    <message>
        <source>Model Intersection</source>
        <translation>模型相交</translation>
    </message>
    <message>
        <source>Base Plane</source>
        <translation>基准平面</translation>
    </message>
    <message>
        <source>Cut Plane</source>
        <translation>切割平面</translation>
    </message>
</context>
<context>
    <name>Xol::DialogOrthoPhoto</name>
    <message>
        <source>Point projection</source>
        <translation>点投影</translation>
    </message>
    <message>
        <source>1 point per </source>
        <translation>1 个点/ </translation>
    </message>
    <message>
        <source>Base Plane</source>
        <translation>基准平面</translation>
    </message>
    <message>
        <source>Lower Boundary</source>
        <translation>下边界</translation>
    </message>
    <message>
        <source>Middle</source>
        <translation>中间</translation>
    </message>
    <message>
        <source>Upper Boundary</source>
        <translation>上边界</translation>
    </message>
    <message>
        <source>Create a colored orthographic image of the region enclosed by the selected planes.</source>
        <translation>创建所选平面包围区域的彩色正射图像。</translation>
    </message>
    <message>
        <source>Collect the points enclosed by the selected planes and compactly store them as 2D sample points.</source>
        <translation>收集所选平面包围的点，并紧凑地存储为 2D 样本点。</translation>
    </message>
    <message>
        <source>Trace the points enclosed by the selected planes and compute 2D polylines.</source>
        <translation>追踪所选平面包围的点并计算 2D 多段线。</translation>
    </message>
</context>
<context>
    <name>Xol::ExportFileDialog</name>
    <message>
        <source>Embed sketch in 3D space</source>
        <translation>将草图嵌入 3D 空间</translation>
    </message>
    <message>
        <source>Check to place the 2D sketch at the 3D position it was created. The .dxf file will contain 3D coordinates.</source>
        <translation>勾选后将 2D 草图放在其创建时的 3D 位置。.dxf 文件将包含 3D 坐标。</translation>
    </message>
    <message>
        <source>Save in user defined coordinates</source>
        <translation>以用户定义坐标保存</translation>
    </message>
    <message>
        <source>Object coordinates will be transformed to the user defined coordinate system.</source>
        <translation>对象坐标将转换到用户定义的坐标系。</translation>
    </message>
    <message>
        <source>Save in millimeter</source>
        <translation>以毫米保存</translation>
    </message>
    <message>
        <source>Standard unit is meter. If checked object coordinates will be exported as millimeter.</source>
        <translation>标准单位为米。勾选后对象坐标将以毫米导出。</translation>
    </message>
    <message>
        <source>Watertight triangulation</source>
        <translation>水密三角剖分</translation>
    </message>
    <message>
        <source>Check to generate a watertight mesh where triangles can share common edges if the endpoints of an edge lie at the same position (up to a threshold below one millimeter).</source>
        <translation>勾选后生成水密网格：若一条边的端点位于同一位置（阈值小于一毫米），三角形将共享公共边。</translation>
    </message>
    <message>
        <source>Display points as crosses</source>
        <translation>将点显示为十字</translation>
    </message>
    <message>
        <source>Points in a 2D sketch are represented as crosses in the dxf.</source>
        <translation>2D 草图中的点在 dxf 中以十字表示。</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>File name:</source>
        <translation>文件名：</translation>
    </message>
    <message>
        <source>File type:</source>
        <translation>文件类型：</translation>
    </message>
    <message>
        <source>Show more options</source>
        <translation>显示更多选项</translation>
    </message>
</context>
<context>
    <name>Xol::FloorPlanEditor</name>
    <message>
        <source>Constrain a point to a position or line</source>
        <translation>将点约束到位置或直线</translation>
    </message>
    <message>
        <source>Select lines to make them follow one direction of a coordinate axis</source>
        <translation>选择直线使其沿坐标轴方向</translation>
    </message>
    <message>
        <source>Select lines to make them coincident to the first selected line</source>
        <translation>选择直线使其与第一条所选直线重合</translation>
    </message>
    <message>
        <source>Select two lines to make them orthogonal to each other</source>
        <translation>选择两条直线使其相互垂直</translation>
    </message>
    <message>
        <source>Select lines of adjacent walls to make them parallel</source>
        <translation>选择相邻墙的直线使其平行</translation>
    </message>
    <message>
        <source>Define line-to-point and point-to-point measurements</source>
        <translation>定义线到点和点到点的尺寸标注</translation>
    </message>
</context>
<context>
    <name>Xol::FloorPlanReportWidget</name>
    <message>
        <source>Floorplans</source>
        <translation>平面图</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>合计</translation>
    </message>
</context>
<context>
    <name>Xol::FloorPlanSelection</name>
    <message>
        <source>Floorplan initialization error</source>
        <translation>平面图初始化错误</translation>
    </message>
    <message>
        <source>Locate holes and fix them using e.g. move and split operations</source>
        <translation>找到孔洞并修复，例如使用移动和拆分操作</translation>
    </message>
    <message>
        <source>Select one or multiple surface boundaries (pick again for un-select)</source>
        <translation>选择一个或多个表面边界（再次选取以取消选择）</translation>
    </message>
    <message>
        <source>Define the room label</source>
        <translation>定义房间标签</translation>
    </message>
    <message>
        <source>Move the view behind the projection plane to re-define the top view (green arrow)</source>
        <translation>将视图移到投影平面后方以重新定义俯视图（绿色箭头）</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>接受</translation>
    </message>
    <message>
        <source>Define the projection plane by selecting a construction plane</source>
        <translation>选择构造平面以定义投影平面</translation>
    </message>
    <message>
        <source>Nothing to accept yet: select the floors of the rooms first</source>
        <translation>尚无可接受的内容：请先选择房间的地面</translation>
    </message>
    <message>
        <source>Every selected floor needs one room label: hold Ctrl and click the floor to name it</source>
        <translation>每个选中的地面需要一个房间标签：按住 Ctrl 并单击地面为其命名</translation>
    </message>
    <message>
        <source>Define the projection plane by selecting a construction plane (its &quot;Use&quot; button in the side panel)</source>
        <translation>通过选择构造平面来定义投影平面（侧面板中的“使用”按钮）</translation>
    </message>
</context>
<context>
    <name>Xol::GetStartedWidget</name>
    <message>
        <source>Create</source>
        <translation>创建</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>加载</translation>
    </message>
    <message>
        <source>Recent files</source>
        <translation>最近的文件</translation>
    </message>
</context>
<context>
    <name>Xol::GroupTreeWidget</name>
    <message>
        <source>Scene</source>
        <translation>场景</translation>
    </message>
    <message>
        <source>New Group</source>
        <translation>新建组</translation>
    </message>
</context>
<context>
    <name>Xol::HudWidget</name>
    <message>
        <source>Close polygon</source>
        <translation>闭合多边形</translation>
    </message>
    <message>
        <source>Delete last vertex</source>
        <translation>删除最后一个顶点</translation>
    </message>
    <message>
        <source>Remove plane-constraint</source>
        <translation>移除平面约束</translation>
    </message>
    <message>
        <source>Remove line-constraint</source>
        <translation>移除直线约束</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>重置</translation>
    </message>
    <message>
        <source>Delete selected objects</source>
        <translation>删除所选对象</translation>
    </message>
    <message>
        <source>Compute mesh or point based height field</source>
        <translation>计算基于网格或点的高度场</translation>
    </message>
    <message>
        <source>Convert the selected surface to a stair model</source>
        <translation>将所选表面转换为楼梯模型</translation>
    </message>
    <message>
        <source>Rolling plane constraint. After adding a vertex, the fixed and the last picked plane define a new line constraint</source>
        <translation>滚动平面约束。添加顶点后，固定平面与最后选取的平面定义新的直线约束</translation>
    </message>
    <message>
        <source>Fix or release plane constraint</source>
        <translation>固定或释放平面约束</translation>
    </message>
    <message>
        <source>Perpendicular plane-constraint</source>
        <translation>垂直平面约束</translation>
    </message>
    <message>
        <source>Clear current selection (C)</source>
        <translation>清除当前选择 (C)</translation>
    </message>
    <message>
        <source>Invert current selection (I)</source>
        <translation>反转当前选择 (I)</translation>
    </message>
    <message>
        <source>Delete selected points (Del)</source>
        <translation>删除所选点 (Del)</translation>
    </message>
    <message>
        <source>Copy current selection</source>
        <translation>复制当前选择</translation>
    </message>
    <message>
        <source>Paste selection</source>
        <translation>粘贴选择</translation>
    </message>
    <message>
        <source>Separate selection to new cleanup</source>
        <translation>将选择分离为新的清理</translation>
    </message>
    <message>
        <source>Select points by drawing a screen lasso</source>
        <translation>在屏幕上绘制套索以选择点</translation>
    </message>
    <message>
        <source>Select points within a sphere</source>
        <translation>选择球体内的点</translation>
    </message>
    <message>
        <source>Select points behind plane</source>
        <translation>选择平面后方的点</translation>
    </message>
    <message>
        <source>Select points inside an extruded polygon</source>
        <translation>选择拉伸多边形内的点</translation>
    </message>
    <message>
        <source>Mark wrongly selected parts and remove the steps causing this selection</source>
        <translation>标记错误选择的部分并移除导致该选择的步骤</translation>
    </message>
    <message>
        <source>Select flat regions</source>
        <translation>选择平坦区域</translation>
    </message>
    <message>
        <source>Extrude all vertices perpendicular to the polygons plane</source>
        <translation>沿垂直于多边形平面的方向拉伸所有顶点</translation>
    </message>
    <message>
        <source>Flip polygon orientation (F)</source>
        <translation>翻转多边形方向 (F)</translation>
    </message>
    <message>
        <source>Negate Axis</source>
        <translation>反转轴</translation>
    </message>
    <message>
        <source>Define as x-axis</source>
        <translation>定义为 x 轴</translation>
    </message>
    <message>
        <source>Define as y-axis</source>
        <translation>定义为 y 轴</translation>
    </message>
    <message>
        <source>Define as z-axis</source>
        <translation>定义为 z 轴</translation>
    </message>
    <message>
        <source>Project in average surface direction</source>
        <translation>沿平均表面方向投影</translation>
    </message>
    <message>
        <source>Set coordinate system to identity</source>
        <translation>将坐标系重置为单位坐标系</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>接受</translation>
    </message>
    <message>
        <source>Accept scene points</source>
        <translation>接受场景点</translation>
    </message>
    <message>
        <source>Define a plane from a base point and an axis. The axis can be defined by selecting multiple regions facing the same direction (e.g. floor patches) or can be orthogonal to the direction of two regions (e.g. walls)</source>
        <translation>由基点和轴定义平面。轴可以通过选择朝向相同的多个区域（例如地面片）来定义，也可以垂直于两个区域（例如墙）的方向</translation>
    </message>
    <message>
        <source>Select multiple points to define a regression plane</source>
        <translation>选择多个点以定义回归平面</translation>
    </message>
    <message>
        <source>Add distance measurements to floor plan</source>
        <translation>向平面图添加距离标注</translation>
    </message>
    <message>
        <source>Toggle between rectified and measured layout</source>
        <translation>在校正布局与测量布局之间切换</translation>
    </message>
    <message>
        <source>Select rooms</source>
        <translation>选择房间</translation>
    </message>
    <message>
        <source>Select stairs</source>
        <translation>选择楼梯</translation>
    </message>
    <message>
        <source>Select balcony / terrace</source>
        <translation>选择阳台 / 露台</translation>
    </message>
    <message>
        <source>Configure</source>
        <translation>配置</translation>
    </message>
</context>
<context>
    <name>Xol::ImportWidget</name>
    <message>
        <source>Show more options</source>
        <translation>显示更多选项</translation>
    </message>
    <message>
        <source>Point Cloud</source>
        <translation>点云</translation>
    </message>
    <message>
        <source>Create a new fused point cloud or select an existing point cloud.</source>
        <translation>创建新的合并点云或选择现有点云。</translation>
    </message>
    <message>
        <source>Cleanup</source>
        <translation>清理</translation>
    </message>
    <message>
        <source>Before mergin point-clouds are cleaned according to these settings.</source>
        <translation>合并前将按这些设置清理点云。</translation>
    </message>
    <message>
        <source>Point density</source>
        <translation>点密度</translation>
    </message>
    <message>
        <source>%1 point per</source>
        <translation>%1 个点/</translation>
    </message>
    <message>
        <source>High</source>
        <translation>高</translation>
    </message>
    <message>
        <source>deviation up to several millimeters (laser-scanning).</source>
        <translation>偏差不超过几毫米（激光扫描）。</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>中</translation>
    </message>
    <message>
        <source>deviation between millimeters and centimeters (structured light, time-of-flight).</source>
        <translation>偏差在毫米到厘米之间（结构光、飞行时间）。</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>低</translation>
    </message>
    <message>
        <source>deviation above several centimeters (photogrammetry).</source>
        <translation>偏差超过几厘米（摄影测量）。</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>自定义</translation>
    </message>
    <message>
        <source>manually set the desired deviation of points from the detected planes (in meter).</source>
        <translation>手动设置点相对于检测到的平面的期望偏差（单位：米）。</translation>
    </message>
    <message>
        <source>Data accuracy</source>
        <translation>数据精度</translation>
    </message>
    <message>
        <source>Known scanner locations</source>
        <translation>已知扫描仪位置</translation>
    </message>
    <message>
        <source>each point &quot;remembers&quot; the position from which it was scanned. This is typically true when point clouds come from single scans (KyxT), or when the entire point cloud was captured with a mobile scanner (KyxH) that records its trajectory.</source>
        <translation>每个点都&quot;记得&quot;扫描它的位置。点云来自单站扫描 (KyxT)，或整个点云由记录轨迹的移动扫描仪 (KyxH) 采集时，通常属于这种情况。</translation>
    </message>
    <message>
        <source>Unknown scanner locations</source>
        <translation>未知扫描仪位置</translation>
    </message>
    <message>
        <source>the points no longer carry scanner position information, as is the case when multiple scans are merged into one cloud.</source>
        <translation>点不再带有扫描仪位置信息，例如多个扫描合并为一个点云时。</translation>
    </message>
    <message>
        <source>Scanner locations</source>
        <translation>扫描仪位置</translation>
    </message>
    <message>
        <source>Known</source>
        <translation>已知</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>Re-Use from input</source>
        <translation>沿用输入</translation>
    </message>
    <message>
        <source>load existing normals from input file.</source>
        <translation>从输入文件加载现有法线。</translation>
    </message>
    <message>
        <source>Compute</source>
        <translation>计算</translation>
    </message>
    <message>
        <source>re-compute normals.</source>
        <translation>重新计算法线。</translation>
    </message>
    <message>
        <source>Normals</source>
        <translation>法线</translation>
    </message>
    <message>
        <source>After merging, redundant points will be removed. After that each point has approximately this distance to its neighbor.</source>
        <translation>合并后将移除冗余点。之后每个点与其相邻点的距离约为此值。</translation>
    </message>
    <message>
        <source>Use scans</source>
        <translation>使用扫描</translation>
    </message>
    <message>
        <source>No Cleanup</source>
        <translation>不清理</translation>
    </message>
    <message>
        <source>active</source>
        <translation>活动</translation>
    </message>
</context>
<context>
    <name>Xol::ImportWidgetInputFiles</name>
    <message>
        <source>Tarnu Registration</source>
        <translation>Tarnu 配准</translation>
    </message>
    <message>
        <source>E57 file</source>
        <translation>E57 文件</translation>
    </message>
    <message>
        <source>Text files</source>
        <translation>文本文件</translation>
    </message>
    <message>
        <source>Autodesk ReCap project</source>
        <translation>Autodesk ReCap 项目</translation>
    </message>
    <message>
        <source>Autodesk ReCap scans</source>
        <translation>Autodesk ReCap 扫描</translation>
    </message>
    <message>
        <source>Drop files here</source>
        <translation>将文件拖放到此处</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s)</source>
        <translation>
            <numerusform>%n 个文件</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Drop %n file(s)</source>
        <translation>
            <numerusform>拖放 %n 个文件</numerusform>
        </translation>
    </message>
    <message>
        <source>Invalid files</source>
        <translation>无效文件</translation>
    </message>
</context>
<context>
    <name>Xol::LogWidget</name>
    <message>
        <source>Save Logs to Archive</source>
        <translation>将日志保存到归档</translation>
    </message>
    <message>
        <source>Displayed Log</source>
        <translation>显示的日志</translation>
    </message>
    <message>
        <source>Current Session</source>
        <translation>当前会话</translation>
    </message>
    <message>
        <source>Download Logs</source>
        <translation>下载日志</translation>
    </message>
    <message>
        <source>Close Log Viewer</source>
        <translation>关闭日志查看器</translation>
    </message>
    <message>
        <source>Current session</source>
        <translation>当前会话</translation>
    </message>
    <message>
        <source>Session %1</source>
        <translation>会话 %1</translation>
    </message>
</context>
<context>
    <name>Xol::MainWindow</name>
    <message>
        <source>Orthographic Projection</source>
        <translation>正交投影</translation>
    </message>
    <message>
        <source>Switch to orthographic projection</source>
        <translation>切换到正交投影</translation>
    </message>
    <message>
        <source>Perspective Projection</source>
        <translation>透视投影</translation>
    </message>
    <message>
        <source>Switch to perspective projection</source>
        <translation>切换到透视投影</translation>
    </message>
    <message>
        <source>Add Surface</source>
        <translation>添加表面</translation>
    </message>
    <message>
        <source>Add Points</source>
        <translation>添加点</translation>
    </message>
    <message>
        <source>Move Vertex</source>
        <translation>移动顶点</translation>
    </message>
    <message>
        <source>Split Edge</source>
        <translation>拆分边</translation>
    </message>
    <message>
        <source>Extrude</source>
        <translation>拉伸</translation>
    </message>
    <message>
        <source>Elements</source>
        <translation>构件</translation>
    </message>
    <message>
        <source>Intersect</source>
        <translation>相交</translation>
    </message>
    <message>
        <source>Visualize Error</source>
        <translation>显示误差</translation>
    </message>
    <message>
        <source>Surface Intersection</source>
        <translation>表面相交</translation>
    </message>
    <message>
        <source>Point Projection</source>
        <translation>点投影</translation>
    </message>
    <message>
        <source>Surface Projection</source>
        <translation>表面投影</translation>
    </message>
    <message>
        <source>Measure</source>
        <translation>测量</translation>
    </message>
    <message>
        <source>Created</source>
        <translation>创建时间</translation>
    </message>
    <message>
        <source>Revision</source>
        <translation>修订版本</translation>
    </message>
    <message>
        <source>Copyright %1 the Tessarel developers. This program is provided as is, without warranty of any kind.</source>
        <translation>Copyright %1 Tessarel 开发者。本程序按原样提供，不附带任何形式的担保。</translation>
    </message>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Measure: area</source>
        <translation>测量：面积</translation>
    </message>
    <message>
        <source>volume</source>
        <translation>体积</translation>
    </message>
    <message>
        <source>Create a new modelling project by importing registered point-clouds.</source>
        <translation>导入已配准的点云以创建新的建模项目。</translation>
    </message>
    <message>
        <source>Go back to an existing project and continue modelling.</source>
        <translation>返回现有项目并继续建模。</translation>
    </message>
    <message>
        <source>The project is currently in use</source>
        <translation>项目当前正在使用</translation>
    </message>
    <message>
        <source>Please close the other instance working on this project</source>
        <translation>请关闭正在处理此项目的另一个实例</translation>
    </message>
    <message>
        <source>Loading ...</source>
        <translation>正在加载 ...</translation>
    </message>
    <message>
        <source>Error loading project</source>
        <translation>加载项目出错</translation>
    </message>
    <message>
        <source>The project is corrupted or could not be loaded</source>
        <translation>项目已损坏或无法加载</translation>
    </message>
    <message>
        <source>Load project</source>
        <translation>加载项目</translation>
    </message>
    <message>
        <source>saved ...</source>
        <translation>已保存 ...</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>项目</translation>
    </message>
    <message>
        <source>Clear List</source>
        <translation>清除列表</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Save project as</source>
        <translation>项目另存为</translation>
    </message>
    <message>
        <source>Could not open input file(s). Please avoid special characters.</source>
        <translation>无法打开输入文件。请避免使用特殊字符。</translation>
    </message>
    <message>
        <source>Reading point clouds failed</source>
        <translation>读取点云失败</translation>
    </message>
    <message>
        <source>Merging point clouds failed</source>
        <translation>合并点云失败</translation>
    </message>
    <message>
        <source>Computing regions failed</source>
        <translation>计算区域失败</translation>
    </message>
    <message>
        <source>Mesh generation failed</source>
        <translation>网格生成失败</translation>
    </message>
    <message>
        <source>Sketch2D generation failed</source>
        <translation>2D 草图生成失败</translation>
    </message>
    <message>
        <source>Target</source>
        <translation>标靶</translation>
    </message>
    <message>
        <source>Panoramic</source>
        <translation>全景</translation>
    </message>
    <message>
        <source>Navigation</source>
        <translation>导航</translation>
    </message>
    <message>
        <source>Bounding box can not be added</source>
        <translation>无法添加包围盒</translation>
    </message>
    <message>
        <source>Unable to add bounding box of zero extent.</source>
        <translation>无法添加大小为零的包围盒。</translation>
    </message>
    <message>
        <source>Surface can not be added</source>
        <translation>无法添加表面</translation>
    </message>
    <message>
        <source>Degenerated extrusion</source>
        <translation>退化的拉伸</translation>
    </message>
    <message>
        <source>Unable to add degenerated extrusion.</source>
        <translation>无法添加退化的拉伸。</translation>
    </message>
    <message>
        <source>Move vertex failed</source>
        <translation>移动顶点失败</translation>
    </message>
    <message>
        <source>Unable to create valid surface element</source>
        <translation>无法创建有效的表面元素</translation>
    </message>
    <message>
        <source>Unable to alter surface boundary</source>
        <translation>无法更改表面边界</translation>
    </message>
    <message>
        <source>Unable to delete surface boundary</source>
        <translation>无法删除表面边界</translation>
    </message>
    <message>
        <source>Delete vertex failed</source>
        <translation>删除顶点失败</translation>
    </message>
    <message>
        <source>Split edge failed</source>
        <translation>拆分边失败</translation>
    </message>
    <message>
        <source>Surface intersection failed</source>
        <translation>表面相交失败</translation>
    </message>
    <message>
        <source>Some boundaries were not altered</source>
        <translation>部分边界未被更改</translation>
    </message>
    <message numerus="yes">
        <source>Unable to alter %n boundaries(s)</source>
        <translation>
            <numerusform>无法更改 %n 个边界</numerusform>
        </translation>
    </message>
    <message>
        <source>Invalid placement</source>
        <translation>放置无效</translation>
    </message>
    <message>
        <source>Unable to integrate modeled element.</source>
        <translation>无法整合建模的元素。</translation>
    </message>
    <message>
        <source>Delete Point Cloud</source>
        <translation>删除点云</translation>
    </message>
    <message>
        <source>Delete Surface Model</source>
        <translation>删除表面模型</translation>
    </message>
    <message>
        <source>Delete Mesh</source>
        <translation>删除网格</translation>
    </message>
    <message>
        <source>Delete Points</source>
        <translation>删除点</translation>
    </message>
    <message>
        <source>Save point cloud</source>
        <translation>保存点云</translation>
    </message>
    <message>
        <source>Exporting point cloud ...</source>
        <translation>正在导出点云 ...</translation>
    </message>
    <message>
        <source>Do you really want to delete?</source>
        <translation>确实要删除吗？</translation>
    </message>
    <message>
        <source>Import Compute Guidelines</source>
        <translation>导入计算准则</translation>
    </message>
    <message>
        <source>Error importing guidelines</source>
        <translation>导入准则时出错</translation>
    </message>
    <message>
        <source>Missing entries</source>
        <translation>缺少条目</translation>
    </message>
    <message>
        <source>Set Snapshot Filename</source>
        <translation>设置快照文件名</translation>
    </message>
    <message>
        <source>Images (*.jpg *.png)</source>
        <translation>图像 (*.jpg *.png)</translation>
    </message>
    <message>
        <source>New Snapshot</source>
        <translation>新快照</translation>
    </message>
    <message>
        <source>Get newest Version</source>
        <translation>获取最新版本</translation>
    </message>
    <message>
        <source>Store surface model</source>
        <translation>保存表面模型</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>HeightField</source>
        <translation>高度场</translation>
    </message>
    <message>
        <source>Move to a scan. Invalid Pixels are shown for &apos;True Color&apos; rendering</source>
        <translation>移到某个扫描。以&quot;真彩色&quot;渲染时显示无效像素</translation>
    </message>
    <message numerus="yes">
        <source>The model is watertight exept for %n boundary(s)</source>
        <translation>
            <numerusform>除 %n 个边界外模型是水密的</numerusform>
        </translation>
    </message>
    <message>
        <source>Unable to compute closed model. Please fix highlighted regions.</source>
        <translation>无法计算封闭模型。请修复突出显示的区域。</translation>
    </message>
    <message>
        <source>Constructions</source>
        <translation>构造</translation>
    </message>
    <message>
        <source>Views</source>
        <translation>视图</translation>
    </message>
    <message>
        <source>Clipping</source>
        <translation>裁剪</translation>
    </message>
    <message>
        <source>Cleanups</source>
        <translation>清理</translation>
    </message>
    <message>
        <source>Surface Models</source>
        <translation>表面模型</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>点</translation>
    </message>
    <message>
        <source>Measurements</source>
        <translation>测量</translation>
    </message>
    <message>
        <source>Meshes</source>
        <translation>网格</translation>
    </message>
    <message>
        <source>Sketches</source>
        <translation>草图</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>重命名</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Merge</source>
        <translation>合并</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>显示</translation>
    </message>
    <message>
        <source>Use</source>
        <translation>使用</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Activate</source>
        <translation>激活</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Fly to</source>
        <translation>飞到</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>另存为</translation>
    </message>
    <message>
        <source>E57 File</source>
        <translation>E57 文件</translation>
    </message>
    <message>
        <source>Text file</source>
        <translation>文本文件</translation>
    </message>
    <message>
        <source>Polygon File Format</source>
        <translation>Polygon File Format</translation>
    </message>
    <message>
        <source>Autodesk ReCap Project</source>
        <translation>Autodesk ReCap 项目</translation>
    </message>
    <message>
        <source>These objects of the project could not be loaded. They are kept unchanged in the project file and its data files are not overwritten:</source>
        <translation>无法加载项目中的以下对象。它们在项目文件中保持不变，其数据文件不会被覆盖：</translation>
    </message>
    <message>
        <source>Some objects could not be loaded</source>
        <translation>部分对象无法加载</translation>
    </message>
    <message>
        <source>Point cloud missing</source>
        <translation>缺少点云</translation>
    </message>
    <message>
        <source>The point cloud of this project could not be loaded: its files are missing or damaged. This is what an import into the project leaves when it did not finish.</source>
        <translation>无法加载此项目的点云：其文件缺失或已损坏。未完成的项目导入会留下这种状态。</translation>
    </message>
    <message>
        <source>Import the scans again?</source>
        <translation>重新导入扫描？</translation>
    </message>
    <message>
        <source>Enter a new name</source>
        <translation>输入新名称</translation>
    </message>
    <message>
        <source>Separated Cleanup</source>
        <translation>分离的清理</translation>
    </message>
    <message>
        <source>Could not create the project</source>
        <translation>无法创建项目</translation>
    </message>
    <message>
        <source>Some input files were not read completely</source>
        <translation>部分输入文件未完整读取</translation>
    </message>
    <message>
        <source>Intersection failed</source>
        <translation>求交失败</translation>
    </message>
    <message>
        <source>The plane does not cut the surface model.</source>
        <translation>平面未与表面模型相交。</translation>
    </message>
    <message>
        <source>the folder %1 does not exist.</source>
        <translation>文件夹 %1 不存在。</translation>
    </message>
    <message>
        <source>there is no permission to write there.</source>
        <translation>没有在该处写入的权限。</translation>
    </message>
    <message>
        <source>the folder is read-only.</source>
        <translation>文件夹为只读。</translation>
    </message>
    <message>
        <source>the disk is full.</source>
        <translation>磁盘已满。</translation>
    </message>
    <message>
        <source>the writer gave no reason.</source>
        <translation>写入程序未给出原因。</translation>
    </message>
    <message>
        <source>Could not save generated data to %1: %2</source>
        <translation>无法将生成的数据保存到 %1：%2</translation>
    </message>
    <message>
        <source>Some data of the project was set aside</source>
        <translation>项目的部分数据已被搁置</translation>
    </message>
    <message>
        <source>Could not export point cloud to %1: %2</source>
        <translation>无法将点云导出到 %1：%2</translation>
    </message>
</context>
<context>
    <name>Xol::MeasurementsRuler</name>
    <message>
        <source>Global Position</source>
        <translation>全局位置</translation>
    </message>
    <message>
        <source>Local Position</source>
        <translation>局部位置</translation>
    </message>
    <message>
        <source>Select planes and points to measure distances or angles</source>
        <translation>选择平面和点以测量距离或角度</translation>
    </message>
    <message>
        <source>Use mousewheel to change selection radius</source>
        <translation>使用鼠标滚轮更改选择半径</translation>
    </message>
    <message>
        <source>Enable direct point picking</source>
        <translation>启用直接选点</translation>
    </message>
    <message>
        <source>Disable vertex snapping</source>
        <translation>禁用顶点捕捉</translation>
    </message>
    <message>
        <source>Point-point distance</source>
        <translation>点到点距离</translation>
    </message>
    <message>
        <source>Point-plane distance</source>
        <translation>点到平面距离</translation>
    </message>
    <message>
        <source>Point-line distance</source>
        <translation>点到直线距离</translation>
    </message>
    <message>
        <source>Angle between planes</source>
        <translation>平面之间的角度</translation>
    </message>
</context>
<context>
    <name>Xol::ModelingExtrude</name>
    <message>
        <source>Select polygon to extrude</source>
        <translation>选择要拉伸的多边形</translation>
    </message>
    <message>
        <source>Select next plane for convex cut</source>
        <translation>选择用于凸切割的下一个平面</translation>
    </message>
    <message>
        <source>Cut by offsetting polygon&apos;s regression plane</source>
        <translation>通过偏移多边形的回归平面进行切割</translation>
    </message>
    <message>
        <source>Type extrusion height</source>
        <translation>输入拉伸高度</translation>
    </message>
</context>
<context>
    <name>Xol::ModelingIntersect</name>
    <message>
        <source>Select intersecting surface</source>
        <translation>选择相交表面</translation>
    </message>
    <message>
        <source>Select primary surface</source>
        <translation>选择主表面</translation>
    </message>
</context>
<context>
    <name>Xol::ModelingNodeCorrect</name>
    <message>
        <source>Use mousewheel to change selection radius</source>
        <translation>使用鼠标滚轮更改选择半径</translation>
    </message>
    <message>
        <source>Select vertex or vertices</source>
        <translation>选择一个或多个顶点</translation>
    </message>
    <message>
        <source>Enable single vertex selection</source>
        <translation>启用单个顶点选择</translation>
    </message>
    <message>
        <source>Define new position</source>
        <translation>定义新位置</translation>
    </message>
    <message>
        <source>Enable direct point picking</source>
        <translation>启用直接选点</translation>
    </message>
    <message>
        <source>Disable vertex snapping</source>
        <translation>禁用顶点捕捉</translation>
    </message>
</context>
<context>
    <name>Xol::ModelingPolygonDefine</name>
    <message>
        <source>Duplicated point?</source>
        <translation>重复的点？</translation>
    </message>
    <message>
        <source>Remove last point to get polygon with %1 vertices?</source>
        <translation>移除最后一个点以得到有 %1 个顶点的多边形？</translation>
    </message>
    <message>
        <source>Add point of planar polygon</source>
        <translation>添加平面多边形的点</translation>
    </message>
    <message>
        <source>Use mousewheel to change selection radius</source>
        <translation>使用鼠标滚轮更改选择半径</translation>
    </message>
    <message>
        <source>Disable vertex snapping</source>
        <translation>禁用顶点捕捉</translation>
    </message>
    <message>
        <source>Enable direct point picking</source>
        <translation>启用直接选点</translation>
    </message>
</context>
<context>
    <name>Xol::ModelingScenePointDefine</name>
    <message>
        <source>Use mousewheel to change selection radius</source>
        <translation>使用鼠标滚轮更改选择半径</translation>
    </message>
    <message>
        <source>Add scene points with specified label(s)</source>
        <translation>添加带指定标签的场景点</translation>
    </message>
    <message>
        <source>Enable direct point picking</source>
        <translation>启用直接选点</translation>
    </message>
</context>
<context>
    <name>Xol::ModelingSplitEdge</name>
    <message>
        <source>Use mousewheel to change selection radius</source>
        <translation>使用鼠标滚轮更改选择半径</translation>
    </message>
    <message>
        <source>Select edge or edges to split</source>
        <translation>选择要拆分的一条或多条边</translation>
    </message>
    <message>
        <source>Enable single edge selection</source>
        <translation>启用单条边选择</translation>
    </message>
    <message>
        <source>Select new position or press enter to directly insert on edge(s)</source>
        <translation>选择新位置或按 Enter 直接在边上插入</translation>
    </message>
    <message>
        <source>Enable direct point picking</source>
        <translation>启用直接选点</translation>
    </message>
    <message>
        <source>Disable vertex snapping</source>
        <translation>禁用顶点捕捉</translation>
    </message>
</context>
<context>
    <name>Xol::ModelingStairs</name>
    <message>
        <source>Use mousewheel to change selection radius</source>
        <translation>使用鼠标滚轮更改选择半径</translation>
    </message>
    <message>
        <source>Enable direct point picking</source>
        <translation>启用直接选点</translation>
    </message>
</context>
<context>
    <name>Xol::PolygonProject</name>
    <message>
        <source>Select one or multiple surface boundaries (pick again for un-select)</source>
        <translation>选择一个或多个表面边界（再次选取以取消选择）</translation>
    </message>
    <message>
        <source>Move the view behind the projection plane to re-define the top view (green arrow)</source>
        <translation>将视图移到投影平面后方以重新定义俯视图（绿色箭头）</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>接受</translation>
    </message>
    <message>
        <source>Define the projection plane by selecting a construction or the polygons average plane</source>
        <translation>选择构造或多边形的平均平面以定义投影平面</translation>
    </message>
</context>
<context>
    <name>Xol::RefCoordSystemPicker</name>
    <message>
        <source>Use mousewheel to change selection radius</source>
        <translation>使用鼠标滚轮更改选择半径</translation>
    </message>
    <message>
        <source>Define origin of coordinate system</source>
        <translation>定义坐标系原点</translation>
    </message>
    <message>
        <source>Enable direct point picking</source>
        <translation>启用直接选点</translation>
    </message>
    <message numerus="yes">
        <source>Select planes to define x or y-axis. Currently %n planes selected</source>
        <translation>
            <numerusform>选择平面以定义 x 轴或 y 轴。当前已选择 %n 个平面</numerusform>
        </translation>
    </message>
    <message>
        <source>The selected planes give a direction along the z-axis: select other planes</source>
        <translation>所选平面给出沿 z 轴的方向：请选择其他平面</translation>
    </message>
    <message numerus="yes">
        <source>Select planes to define z-axis. Currently %n plane(s) selected</source>
        <translation>
            <numerusform>选择平面以定义 z 轴。当前已选择 %n 个平面</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Xol::RegistrationStatisticsWidget</name>
    <message>
        <source>Scan</source>
        <translation>扫描</translation>
    </message>
    <message>
        <source>Error (Deviation)</source>
        <translation>误差（偏差）</translation>
    </message>
    <message>
        <source>Overlap</source>
        <translation>重叠</translation>
    </message>
    <message>
        <source>Error decay</source>
        <translation>误差衰减</translation>
    </message>
    <message>
        <source>Average error</source>
        <translation>平均误差</translation>
    </message>
    <message>
        <source>Standard deviation</source>
        <translation>标准差</translation>
    </message>
    <message>
        <source>Maximum error</source>
        <translation>最大误差</translation>
    </message>
    <message numerus="yes">
        <source>Overlap to %n clouds</source>
        <translation>
            <numerusform>与 %n 个点云重叠</numerusform>
        </translation>
    </message>
    <message>
        <source>To</source>
        <translation>到</translation>
    </message>
    <message>
        <source>Expand View</source>
        <translation>展开视图</translation>
    </message>
    <message>
        <source>Collapse View</source>
        <translation>折叠视图</translation>
    </message>
</context>
<context>
    <name>Xol::ScanPtrVec</name>
    <message>
        <source>Show</source>
        <translation>显示</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>移动</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>重命名</translation>
    </message>
    <message>
        <source>New group</source>
        <translation>新建组</translation>
    </message>
    <message numerus="yes">
        <source>Add %n scan(s) to new group</source>
        <translation>
            <numerusform>将 %n 个扫描添加到新组</numerusform>
        </translation>
    </message>
    <message>
        <source>Ungroup</source>
        <translation>取消分组</translation>
    </message>
    <message>
        <source>Auto align group</source>
        <translation>自动对齐组</translation>
    </message>
    <message>
        <source>Evaluate KyxT Vis-Result</source>
        <translation>评估 KyxT Vis 结果</translation>
    </message>
    <message>
        <source>Split trajectory</source>
        <translation>拆分轨迹</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>剪切</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>粘贴</translation>
    </message>
    <message>
        <source>Select %1</source>
        <translation>选择%1</translation>
    </message>
    <message>
        <source>Unselect %1</source>
        <translation>取消选择%1</translation>
    </message>
    <message>
        <source>Unload</source>
        <translation>卸载</translation>
    </message>
    <message>
        <source>Save Group to new project</source>
        <translation>将组保存到新项目</translation>
    </message>
    <message numerus="yes">
        <source>Delete %n Scan(s)</source>
        <translation>
            <numerusform>删除 %n 个扫描</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Save %n Scan(s) to new project</source>
        <translation>
            <numerusform>将 %n 个扫描保存到新项目</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Paste deletion mask into %n panorama(s)</source>
        <translation>
            <numerusform>将删除蒙版粘贴到 %n 个全景图</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Paste blur mask into %n panorama(s)</source>
        <translation>
            <numerusform>将模糊蒙版粘贴到 %n 个全景图</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Clear deletion mask(s) of %n panorama(s)</source>
        <translation>
            <numerusform>清除 %n 个全景图的删除蒙版</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Clear blur mask(s) of %n panorama(s)</source>
        <translation>
            <numerusform>清除 %n 个全景图的模糊蒙版</numerusform>
        </translation>
    </message>
    <message>
        <source>Delete Group Geo Tags</source>
        <translation>删除组地理标记</translation>
    </message>
    <message numerus="yes">
        <source>This will permanently delete %n group geo tag(s).</source>
        <translation>
            <numerusform>这将永久删除 %n 个组地理标记。</numerusform>
        </translation>
    </message>
    <message>
        <source>Do you really want to proceed?</source>
        <translation>确实要继续吗？</translation>
    </message>
</context>
<context>
    <name>Xol::SettingsConfigDialog</name>
    <message>
        <source>Changing the language and the unit of length requires a restart of the application. Do you want to quit and restart the application now?</source>
        <translation>更改语言和长度单位需要重新启动应用程序。是否立即退出并重新启动应用程序？</translation>
    </message>
    <message>
        <source>Changing the language requires a restart of the application. Do you want to quit and restart the application now?</source>
        <translation>更改语言需要重新启动应用程序。是否立即退出并重新启动应用程序？</translation>
    </message>
    <message>
        <source>Changing the unit of length requires a restart of the application. Do you want to quit and restart the application now?</source>
        <translation>更改长度单位需要重新启动应用程序。是否立即退出并重新启动应用程序？</translation>
    </message>
    <message>
        <source>Restart needed</source>
        <translation>需要重新启动</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>Small</source>
        <translation>小</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>正常</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>大</translation>
    </message>
    <message>
        <source>Deactivated</source>
        <translation>停用</translation>
    </message>
    <message>
        <source>Target Mode</source>
        <translation>目标模式</translation>
    </message>
    <message>
        <source>Panorama Mode</source>
        <translation>全景模式</translation>
    </message>
</context>
<context>
    <name>Xol::State</name>
    <message>
        <source>Polygon not compatible with stair model</source>
        <translation>多边形与楼梯模型不兼容</translation>
    </message>
    <message>
        <source>Move sideways</source>
        <translation>横向移动</translation>
    </message>
    <message>
        <source>Move forward</source>
        <translation>向前移动</translation>
    </message>
    <message>
        <source>Multiple selection</source>
        <translation>多选</translation>
    </message>
    <message>
        <source>Semantic selection</source>
        <translation>语义选择</translation>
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
        <translation>鼠标左键</translation>
    </message>
    <message>
        <source>Mid Mouse</source>
        <translation>鼠标中键</translation>
    </message>
    <message>
        <source>Right Mouse</source>
        <translation>鼠标右键</translation>
    </message>
    <message>
        <source>Mouse Wheel</source>
        <translation>鼠标滚轮</translation>
    </message>
    <message>
        <source>Double Right Mouse</source>
        <translation>双击鼠标右键</translation>
    </message>
</context>
<context>
    <name>Xol::UserLabelEditWidget</name>
    <message>
        <source>Label Editor</source>
        <translation>标签编辑器</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>导入</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>导出</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Useage</source>
        <translation>用途</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>New Label</source>
        <translation>新建标签</translation>
    </message>
    <message>
        <source>Delete used label</source>
        <translation>删除已使用的标签</translation>
    </message>
    <message>
        <source>Do you really want to delete a used label?</source>
        <translation>确实要删除已使用的标签吗？</translation>
    </message>
    <message>
        <source>Export labels</source>
        <translation>导出标签</translation>
    </message>
    <message>
        <source>Import labels</source>
        <translation>导入标签</translation>
    </message>
</context>
<context>
    <name>Xol::Worker</name>
    <message>
        <source>A surface reconstruction is already running</source>
        <translation>已有表面重建正在运行</translation>
    </message>
    <message>
        <source>Caught exception: </source>
        <translation>捕获到异常： </translation>
    </message>
    <message>
        <source>Unable to load the point cloud</source>
        <translation>无法加载点云</translation>
    </message>
    <message>
        <source>The point cloud has no normals</source>
        <translation>点云没有法线</translation>
    </message>
    <message>
        <source>The application does not have enough memory available</source>
        <translation>应用程序可用内存不足</translation>
    </message>
    <message>
        <source>No points have been projected</source>
        <translation>没有投影任何点</translation>
    </message>
    <message>
        <source>No points to trace polylines</source>
        <translation>没有可用于追踪多段线的点</translation>
    </message>
    <message>
        <source>No polylines have been computed</source>
        <translation>未计算出任何多段线</translation>
    </message>
    <message>
        <source>Failed to transfer point cloud to project</source>
        <translation>无法将点云传输到项目</translation>
    </message>
    <message>
        <source>Failed to initialize project</source>
        <translation>无法初始化项目</translation>
    </message>
    <message>
        <source>No points to process</source>
        <translation>没有要处理的点</translation>
    </message>
    <message>
        <source>Unable to save project</source>
        <translation>无法保存项目</translation>
    </message>
    <message>
        <source>Active point cloud detected. This should not happen</source>
        <translation>检测到活动点云。这不应发生</translation>
    </message>
    <message>
        <source>The project&apos;s data could not be written.</source>
        <translation>无法写入项目数据。</translation>
    </message>
    <message>
        <source>The disk is full: the project&apos;s data could not be written to %1. Free some space on the disk and import again.</source>
        <translation>磁盘已满：无法将项目数据写入 %1。请释放磁盘空间后重新导入。</translation>
    </message>
    <message>
        <source>The project&apos;s data could not be written to %1.</source>
        <translation>无法将项目数据写入 %1。</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>已取消</translation>
    </message>
    <message>
        <source>The disk is full: %1. Free some space on the disk and compute the mesh again.</source>
        <translation>磁盘已满：%1。请释放磁盘空间后重新计算网格。</translation>
    </message>
</context>
</TS>
