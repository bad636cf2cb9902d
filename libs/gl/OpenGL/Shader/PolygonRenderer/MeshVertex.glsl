// Inputs shared by the mesh vertex stages.
uniform mat4 ModelView;
uniform mat4 ModelViewProjection;
uniform mat4 InvTransModelView;
